/*
 * Implements the fuzz support. fail reports a property and aborts. programFolder makes one folder
 * per process under the temporary folder, with the installation's working folders inside, and
 * writeInstallationFile puts input bytes there under the program's backslash paths turned into
 * slashes. The dialog, settings, clock and database classes answer the program without a user or a
 * server: dialogs keep every message and prompt in shown, and each connection made by
 * RecordingDatabase appends its opened strings and executed statements to that database's lists,
 * which a target reads after its call returns.
 */
#include "support/FuzzServices.h"

#include "support/InstallationPaths.h"
#include "platform/RecordSet.h"
#include "platform/RunTimeError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace fyear::fuzz {

void fail(const char* property, const QString& detail)
{
    // Control characters (NUL included) and what is not ASCII written as escapes.
    QString shown;
    for (const QChar c : detail) {
        if (c == u'\n' || (c.unicode() >= 0x20 && c.unicode() < 0x7f))
            shown += c;
        else
            shown += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
    }
    std::fprintf(stderr, "Property failed: %s\n%s\n", property, shown.toLatin1().constData());
    // Aborting, rather than returning, turns a failed property into a crash that the fuzzer
    // reports.
    std::abort();
}

QString latin1(const std::uint8_t* data, std::size_t size)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString utf8(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

namespace {

QString localPath(const QString& literal)
{
    // Backslashes become slashes, so "\Layouts\DBType.dll" lands at "<folder>/Layouts/DBType.dll";
    // a literal already written with slashes comes out the same.
    QString path = programFolder() + literal;
    path.replace(u'\\', u'/');
    return path;
}

} // namespace

const QString& programFolder()
{
    // The static is built once per process, and the process id in its name keeps parallel fuzz
    // processes from sharing files.
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/fyear-fuzz-") +
                             QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(path);
        // The working folders must exist before the program runs, because a file under Layouts or
        // Report cannot be opened for writing without its folder.
        for (const QString& name : InstallationPaths::WorkingFolders) {
            QString sub = path + name;
            sub.replace(u'\\', u'/');
            QDir().mkpath(sub);
        }
        // Removed when the run ends normally; a crashed run leaves it for a look.
        std::atexit([] { QDir(QDir::tempPath() + QStringLiteral("/fyear-fuzz-") +
                              QString::number(QCoreApplication::applicationPid()))
                             .removeRecursively(); });
        return path;
    }();
    return folder;
}

void writeInstallationFile(const QString& literal, const std::uint8_t* data, std::size_t size)
{
    QFile file(localPath(literal));
    // A file that cannot be opened stops the run instead of leaving the target to check stale
    // content.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("the fuzz target can write its installation file", file.errorString());
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

void removeInstallationFile(const QString& literal)
{
    // A file that is not there is left as it is; the result of remove is not checked.
    QFile::remove(localPath(literal));
}

int RecordingDialogs::messageBox(const QString& text, MsgStyle style, const QString&)
{
    shown.append(text);
    // A Yes/No question is answered No and every other box Ok, so the program takes the
    // non-committing branch without a user.
    return buttonsOf(style) == MsgStyle::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

QString RecordingDialogs::inputBox(const QString& prompt, const QString&, const QString&)
{
    shown.append(prompt);
    // Prompts take the queued answers in order and then get an empty string.
    return inputs.isEmpty() ? QString() : inputs.takeFirst();
}

FileChoice RecordingDialogs::chooseFile(const QString&)
{
    return {};
}

QString RecordingDialogs::chooseFolder(const QString&, const QString&)
{
    return QString();
}

QString RecordingDialogs::chooseExistingFile(const QString&, const QString&)
{
    return QString();
}

QString FolderProgram::programFolder() const
{
    return fuzz::programFolder();
}

QString MemorySettings::value(const QString& application, const QString& section, const QString& key) const
{
    // The three parts are joined with newlines and lowercased, so value("a","s","k") finds what
    // setValue("A","S","K") stored; a key never set reads as an empty string.
    return values_.value((application + u'\n' + section + u'\n' + key).toLower());
}

void MemorySettings::setValue(const QString& application, const QString& section, const QString& key,
                              const QString& value)
{
    values_.insert((application + u'\n' + section + u'\n' + key).toLower(), value);
}

QDateTime FixedClock::now() const
{
    // A fixed moment keeps every run repeatable.
    return QDateTime(QDate(2026, 12, 8), QTime(20, 33, 7));
}

namespace {

class RecordingConnection : public Connection {
public:
    explicit RecordingConnection(RecordingDatabase& database) : database_(database) {}
    // Opening never fails, so every text the program builds is accepted and kept for the target to
    // check.
    void open(const QString& connectionString) override
    {
        database_.opened.append(connectionString);
        open_ = true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void setConnectionTimeout(int) override {}
    void setCommandTimeout(int) override {}
    void execute(const QString& sql) override { database_.executed.append(sql); }
    // Every query gets an empty record set.
    RecordSet openRecordSet(const QString&) override { return RecordSet(); }
    void beginTransaction() override {}
    void commit() override {}
    void rollback() override {}

private:
    // The connection refers to the database that created it, so the database must outlive it.
    RecordingDatabase& database_;
    bool open_ = false;
};

} // namespace

std::unique_ptr<Connection> RecordingDatabase::createConnection()
{
    return std::make_unique<RecordingConnection>(*this);
}

bool RecordingDatabase::copyDatabaseFile(const QString& source, const QString&)
{
    // Copying throws instead of touching files, so a target that reached a backup would end with
    // this error.
    throw RunTimeError(ErrorNumber::EngineNotRegistered, QStringLiteral("No database copies here: ") + source);
}

} // namespace fyear::fuzz
