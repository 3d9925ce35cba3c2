#include "platform/FileText.h"

#include "platform/RunTimeError.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace fyear::filetext {

namespace {

[[noreturn]] void refuse(const QString& reason, const QString& shownPath)
{
    throw RunTimeError(ErrorNumber::PathFileAccessError, QStringLiteral("%1: %2").arg(reason, shownPath));
}

} // namespace

bool isRegularFile(const QString& path)
{
    // QFileInfo follows links and calls only regular files files.
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

QByteArray readSmallFile(const QString& path, const QString& shownPath, qint64 limit)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw RunTimeError::fileNotFound(shownPath);
    if (!info.isFile())
        refuse(QStringLiteral("Not a regular file"), shownPath);
    if (info.size() > limit)
        refuse(QStringLiteral("File larger than %1 bytes").arg(limit), shownPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(file.errorString(), shownPath);
    // One byte more than allowed tells a file that grew since it was looked at.
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(file.errorString(), shownPath);
    if (bytes.size() > limit)
        refuse(QStringLiteral("File larger than %1 bytes").arg(limit), shownPath);
    return bytes;
}

bool writeWhole(QFileDevice& file, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

QString incompleteWrite(const QFileDevice& file)
{
    const QString reason = file.errorString();
    if (file.error() != QFileDevice::NoError && !reason.isEmpty())
        return reason;
    return QStringLiteral("The disk is full or the file too large; nothing was changed");
}

QString decode(const QByteArray& bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray content = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(content);
    if (!utf8.hasError())
        return text;
    return text::decodeWindows1252(content);
}

} // namespace fyear::filetext
