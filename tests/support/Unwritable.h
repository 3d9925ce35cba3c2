#pragma once

#include "platform/local/LocalFileSystem.h"

#include <QFile>
#include <QProcess>
#include <QString>

namespace fyear::test {

// Makes a file or folder unwritable to this process, as a write finds it,
// until destroyed: its write permissions are taken away, and where that does
// not stop this user (the superuser) it is marked immutable (chattr +i).
// made() says whether it worked; a test skips when it did not.
class Unwritable {
public:
    explicit Unwritable(QString path) : path_(std::move(path)), permissions_(QFile::permissions(path_))
    {
        QFile::setPermissions(path_, permissions_ & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup
                                                      | QFile::WriteOther));
        if (LocalFileSystem().writable(path_))
            immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
        made_ = !LocalFileSystem().writable(path_);
    }
    ~Unwritable()
    {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        QFile::setPermissions(path_, permissions_);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    bool made() const { return made_; }

private:
    QString path_;
    QFile::Permissions permissions_;
    bool immutable_ = false;
    bool made_ = false;
};

} // namespace fyear::test
