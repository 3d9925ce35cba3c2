// Files that are not what a reader expects (a pipe, a device, a huge file, a
// byte-order mark, text in another encoding) and writes that fail half-way,
// on the real file system and the real settings store.

#include "platform/FileText.h"
#include "platform/RunTimeError.h"
#include "platform/TerminalText.h"
#include "platform/local/IniSettingsStore.h"
#include "platform/local/LocalFileSystem.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace fyear {
namespace {

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const QString& relative) const { return dir.filePath(relative); }
    void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The permissions as owner, group and others see them.
    static QFileDevice::Permissions modeOf(const QString& path)
    {
        return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // What a hostile file can be, made at path. An empty list where the
    // platform cannot make them.
    struct Kind {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* says; // what the message must say
    };
    static QList<Kind> hostileKinds()
    {
        QList<Kind> kinds;
#ifdef Q_OS_UNIX
        kinds.append({"pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
                      "Not a regular file"});
        kinds.append({"link to /dev/zero", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
                      "Not a regular file"});
#endif
        kinds.append({"huge file",
                      [](const QString& p) {
                          QFile f(p);
                          return f.open(QIODevice::WriteOnly) && f.resize(filetext::SmallFileLimit + 1);
                      },
                      "larger than"});
        kinds.append({"folder", [](const QString& p) { return QDir().mkpath(p); }, "Not a regular file"});
        return kinds;
    }

    QTemporaryDir dir;
};

TEST_F(HostileFiles, SmallFilesAreReadWholeAndAnythingElseIsRefusedWithAReason)
{
    write(at(QStringLiteral("ok.dll")), "ACC\r\n");
    EXPECT_EQ(filetext::readSmallFile(at(QStringLiteral("ok.dll")), QStringLiteral("shown")), QByteArray("ACC\r\n"));
    // Exactly at the limit is still read.
    write(at(QStringLiteral("limit.dll")), QByteArray(10, 'x'));
    EXPECT_EQ(filetext::readSmallFile(at(QStringLiteral("limit.dll")), QStringLiteral("shown"), 10).size(), 10);
    // A file read in several pieces comes back whole and in order, at the
    // limit too; one byte past it is refused.
    QByteArray large;
    for (int i = 0; large.size() < 200000; ++i)
        large += QByteArray::number(i) + ',';
    write(at(QStringLiteral("large.dll")), large);
    EXPECT_EQ(filetext::readSmallFile(at(QStringLiteral("large.dll")), QStringLiteral("shown")), large);
    EXPECT_EQ(filetext::readSmallFile(at(QStringLiteral("large.dll")), QStringLiteral("shown"), large.size()), large);
    EXPECT_THROW(filetext::readSmallFile(at(QStringLiteral("large.dll")), QStringLiteral("shown"), large.size() - 1),
                 RunTimeError);

    try {
        filetext::readSmallFile(at(QStringLiteral("missing.dll")), QStringLiteral("C:\\missing.dll"));
        ADD_FAILURE() << "a missing file was read";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::FileNotFound);
    }
    for (const Kind& kind : hostileKinds()) {
        SCOPED_TRACE(kind.name);
        const QString path = at(QString::fromLatin1(kind.name).replace(u'/', u'_'));
        ASSERT_TRUE(kind.make(path));
        EXPECT_EQ(filetext::isRegularFile(path), QByteArray(kind.says) == "larger than");
        try {
            filetext::readSmallFile(path, QStringLiteral("C:\\shown.dll"));
            ADD_FAILURE() << "read";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::PathFileAccessError);
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(kind.says))) << e.description().toStdString();
            EXPECT_TRUE(e.description().endsWith(QStringLiteral("C:\\shown.dll"))) << e.description().toStdString();
        }
    }
}

#ifdef Q_OS_UNIX
// A configuration file swapped for a pipe and back again and again while it
// is read: every read returns the file's content or refuses the pipe at once,
// whatever moment the swap lands on (between a look at the name and its
// opening too). A read that waited for a writer would never end; the test
// then opens the pipe for writing to let it go and fails.
TEST_F(HostileFiles, AFileSwappedForAPipeWhileItIsReadIsRefusedNotWaitedFor)
{
    const QString path = at(QStringLiteral("DBType.dll"));
    const QByteArray pipe = QFile::encodeName(at(QStringLiteral("pipe")));
    const QByteArray pipeLink = QFile::encodeName(at(QStringLiteral("pipe.link")));
    const QByteArray fileTemp = QFile::encodeName(at(QStringLiteral("file.tmp")));
    const QByteArray target = QFile::encodeName(path);
    write(path, "ACC\r\n");
    // One pipe throughout, kept under a name of its own, so that a reader
    // waiting on it can always be reached.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);

    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<int> reads{0};
    std::atomic<int> refused{0};
    QStringList wrong; // written by the reader only, read after it ended
    std::thread reader([&] {
        while (!stop) {
            try {
                const QByteArray got = filetext::readSmallFile(path, QStringLiteral("C:\\DBType.dll"));
                if (got != "ACC\r\n")
                    wrong << QStringLiteral("read %1 bytes").arg(got.size());
            } catch (const RunTimeError& e) {
                if (e.number() == ErrorNumber::PathFileAccessError
                    && e.description() == QStringLiteral("Not a regular file: C:\\DBType.dll"))
                    ++refused;
                else
                    wrong << e.description();
            }
            ++reads;
        }
        finished = true;
    });

    // Each swap replaces the name in one step: the pipe, then a regular file.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500 && !finished) {
        ::unlink(pipeLink.constData());
        ::link(pipe.constData(), pipeLink.constData());
        ::rename(pipeLink.constData(), target.constData());
        {
            QFile f(QString::fromLocal8Bit(fileTemp));
            if (f.open(QIODevice::WriteOnly))
                f.write("ACC\r\n");
        }
        ::rename(fileTemp.constData(), target.constData());
    }
    stop = true;
    for (timer.restart(); !finished && timer.elapsed() < 5000;)
        QThread::msleep(10);
    const bool waited = !finished;
    // Let a reader waiting on the pipe go, so that the test itself ends.
    while (!finished) {
        const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        QThread::msleep(10);
    }
    reader.join();
    EXPECT_FALSE(waited) << "a read waited on the pipe";
    EXPECT_EQ(wrong, QStringList());
    EXPECT_GT(reads.load(), 0);
    // How often the swap landed on a read's pipe: for the record.
    RecordProperty("refused", refused.load());
}
#endif

TEST_F(HostileFiles, TheFileSystemReadsAndCopiesOnlyRegularFilesOfASaneSize)
{
    LocalFileSystem fs;
    for (const Kind& kind : hostileKinds()) {
        SCOPED_TRACE(kind.name);
        const QString path = at(QStringLiteral("Layouts/") + QString::fromLatin1(kind.name).replace(u'/', u'_'));
        QDir().mkpath(at(QStringLiteral("Layouts")));
        ASSERT_TRUE(kind.make(path));
        const QString shown = QString(path).replace(u'/', u'\\');
        for (const auto& read : {std::function<void()>([&] { fs.readAll(shown); }),
                                 std::function<void()>([&] { fs.readLines(shown); })}) {
            try {
                read();
                ADD_FAILURE() << "read";
            } catch (const RunTimeError& e) {
                EXPECT_EQ(e.number(), ErrorNumber::PathFileAccessError);
                EXPECT_TRUE(e.description().contains(QString::fromLatin1(kind.says))) << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(shown)) << e.description().toStdString();
            }
        }
        // A copy from a pipe or a device would never end; a folder is no file.
        if (QFileInfo(path).isFile())
            continue;
        write(at(QStringLiteral("target.mdb")), "old");
        try {
            fs.copyFile(path, at(QStringLiteral("target.mdb")));
            ADD_FAILURE() << "copied";
        } catch (const RunTimeError& e) {
            EXPECT_TRUE(e.number() == ErrorNumber::PermissionDenied || e.number() == ErrorNumber::FileNotFound)
                << e.number();
        }
        EXPECT_EQ(bytesOf(at(QStringLiteral("target.mdb"))), QByteArray("old"));
    }
}

TEST_F(HostileFiles, TextIsUtf8WhenItIsValidUtf8AndAByteOrderMarkIsNoPartOfIt)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"ASCII", "sa:qovnd\r\n", QStringLiteral("sa:qovnd\r\n")},
        {"mark then ASCII", "\xEF\xBB\xBFsa:qovnd\r\n", QStringLiteral("sa:qovnd\r\n")},
        {"UTF-8 letters", "D:\\D\xC3\xA4t\xC3\xA4\r\n", QStringLiteral("D:\\D\u00e4t\u00e4\r\n")},
        {"mark then UTF-8", "\xEF\xBB\xBF\xE2\x82\xAC" "5", QStringLiteral("\u20ac5")},
        {"Windows-1252", "caf\xe9 \x80", QStringLiteral("caf\u00e9 \u20ac")},
        {"mark then Windows-1252", "\xEF\xBB\xBF\xe9t\xe9", QStringLiteral("\u00e9t\u00e9")},
        {"only a mark", "\xEF\xBB\xBF", QString()},
        {"a mark later is content", "a\xEF\xBB\xBF", QStringLiteral("a\ufeff")},
    };
    LocalFileSystem fs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filetext::decode(c.bytes), c.text);
        write(at(QStringLiteral("f.dll")), c.bytes);
        EXPECT_EQ(fs.readAll(at(QStringLiteral("f.dll"))), c.text);
    }
    write(at(QStringLiteral("f.dll")), "\xEF\xBB\xBFSQL\r\n");
    EXPECT_EQ(fs.readLines(at(QStringLiteral("f.dll"))), QStringList{QStringLiteral("SQL")});
}

TEST(TerminalText, ControlCharactersBecomeVisibleEscapes)
{
    struct Case {
        QString in;
        QString oneLine;
        QString keepingLines;
    };
    const Case cases[] = {
        {QStringLiteral("plain \u00e9 \u20ac"), QStringLiteral("plain \u00e9 \u20ac"), QStringLiteral("plain \u00e9 \u20ac")},
        {QStringLiteral("a\tb\r\nc"), QStringLiteral("a\\tb\\r\\nc"), QStringLiteral("a\tb\\r\nc")},
        {QStringLiteral("\x1b[2J\x1b]0;owned\a"), QStringLiteral("\\x1b[2J\\x1b]0;owned\\x07"),
         QStringLiteral("\\x1b[2J\\x1b]0;owned\\x07")},
        {QString(QChar(0)) + QStringLiteral("cut"), QStringLiteral("\\0cut"), QStringLiteral("\\0cut")},
        {QStringLiteral("\x08\x7f\u009b1m"), QStringLiteral("\\x08\\x7f\\x9b1m"), QStringLiteral("\\x08\\x7f\\x9b1m")},
        {QStringLiteral("C:\\x\\t"), QStringLiteral("C:\\x\\t"), QStringLiteral("C:\\x\\t")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminal::escaped(c.in), c.oneLine);
        EXPECT_EQ(terminal::escapedKeepingLines(c.in), c.keepingLines);
    }
}

// Escaping straight into UTF-8, a slice at a time, gives the bytes of the
// escaped text, whatever the slices: pairs of surrogates kept whole across
// the encoder's pieces and the slices, a lone surrogate as the whole text's
// encoding gives it, escapes anywhere.
TEST(TerminalText, EscapingIntoUtf8InSlicesGivesTheEscapedTextsBytes)
{
    const QString emoji = QStringLiteral("😀");
    const QString texts[] = {
        QString(),
        QStringLiteral("plain \u00e9 \u20ac") + emoji,
        QStringLiteral("a\tb\r\nc\x1b[0m") + QChar(0) + QStringLiteral("\u0085"),
        QString(4095, u'x') + emoji + QString(4095, u'y') + emoji,
        QString(16383, u'\u00fc') + emoji + QStringLiteral("\t") + QString(20000, u'\u20ac'),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral("\t") + QChar(0xDC00) + QStringLiteral(" end")
            + QChar(0xD83D),
    };
    for (const QString& text : texts) {
        const std::string expected = terminal::escaped(text).toStdString();
        for (const qsizetype slice : {qsizetype(1), qsizetype(2), qsizetype(4095), qsizetype(16384), text.size() + 1}) {
            SCOPED_TRACE(std::to_string(text.size()) + " characters in slices of " + std::to_string(slice));
            std::string out = "key";
            for (qsizetype from = 0; from < text.size();) {
                const qsizetype to = terminal::sliceEnd(text, from, slice);
                ASSERT_GT(to, from);
                terminal::appendEscapedUtf8(QStringView(text).sliced(from, to - from), out);
                from = to;
            }
            EXPECT_TRUE(out == "key" + expected);
        }
    }
}

// --- The settings store --------------------------------------------------------

class HostileSettings : public HostileFiles {
protected:
    QString file() const { return at(QStringLiteral("fyear/fyear.ini")); }
    IniSettingsStore store{dir.path()};
};

TEST_F(HostileSettings, ASettingsFileThatIsNoRegularFileIsRefusedNotWaitedFor)
{
    QDir().mkpath(at(QStringLiteral("fyear")));
    for (const Kind& kind : hostileKinds()) {
        SCOPED_TRACE(kind.name);
        QFile::remove(file());
        QDir(file()).removeRecursively();
        ASSERT_TRUE(kind.make(file()));
        if (QFileInfo(file()).isFile()) {
            ASSERT_TRUE(QFile(file()).resize((qint64(16) << 20) + 1)); // past the settings store's own limit
        }
        try {
            store.value(QStringLiteral("fyear"), QStringLiteral("S"), QStringLiteral("K"));
            ADD_FAILURE() << "read";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::PathFileAccessError);
            EXPECT_TRUE(e.description().contains(file())) << e.description().toStdString();
        }
    }
}

TEST_F(HostileSettings, AByteOrderMarkIsNoPartOfTheFirstSection)
{
    write(file(), "\xEF\xBB\xBF[EmbeddedServers]\r\nEMB=/srv/d\xC3\xA4t\xC3\xA4\r\n");
    EXPECT_EQ(store.value(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"), QStringLiteral("EMB")),
              QStringLiteral("/srv/d\u00e4t\u00e4"));
}

TEST_F(HostileSettings, ANewSettingsFileIsTheOwnersAloneAndAnOldOneKeepsItsPermissions)
{
    store.setValue(QStringLiteral("fyear"), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(modeOf(file()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const auto groupRead = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file(), groupRead));
    store.setValue(QStringLiteral("fyear"), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("w"));
    EXPECT_EQ(modeOf(file()), groupRead);
    EXPECT_EQ(QDir(at(QStringLiteral("fyear"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fyear.ini")});
}

TEST_F(HostileFiles, ARewrittenTextFileKeepsItsPermissionsAndLeavesNoTemporaryFile)
{
    const QString file = at(QStringLiteral("DatabaseType.dll"));
    write(file, "1\r\n");
    const auto ownerAndGroup = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, ownerAndGroup));
    LocalFileSystem().writeText(file, QStringLiteral("2\r\n"));
    EXPECT_EQ(bytesOf(file), QByteArray("2\r\n"));
    EXPECT_EQ(modeOf(file), ownerAndGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DatabaseType.dll")});
}

#ifdef Q_OS_UNIX
// In a child process: the write with a file size limit of 4 KiB; ends with 7
// when it was refused, 0 when it claimed success.
void writeWithLittleRoom(const std::function<void()>& write)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    limit.rlim_cur = 4096;
    limit.rlim_max = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
        write();
    } catch (const RunTimeError& e) {
        std::fprintf(stderr, "refused %d\n", e.number());
        std::fflush(stderr);
        std::_Exit(7);
    }
    std::_Exit(0);
}

// A write that runs out of room half-way (the file size limit stands in for
// a full disk) fails and leaves the old file exactly as it was, with no
// temporary file beside it. Run in a child process, whose limits it changes.
TEST_F(HostileFiles, AWriteThatFailsHalfWayLeavesTheOldFile)
{
    // Forked as it stands: the child writes into this test's own folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QByteArray old = "[S]\nK=old\n";
    struct Case {
        const char* name;
        QString file;
        std::function<void()> write;
    };
    const QString big(8192, u'x');
    const Case cases[] = {
        {"settings file", at(QStringLiteral("fyear/fyear.ini")),
         [&] { IniSettingsStore(dir.path()).setValue(QStringLiteral("fyear"), QStringLiteral("S"), QStringLiteral("K"), big); }},
        {"text file", at(QStringLiteral("Report/DatabaseType.dll")),
         [&] { LocalFileSystem().writeText(at(QStringLiteral("Report/DatabaseType.dll")), big); }},
        {"copy", at(QStringLiteral("Data.mdb.bak")),
         [&] { LocalFileSystem().copyFile(at(QStringLiteral("source.mdb")), at(QStringLiteral("Data.mdb.bak"))); }},
        // Long enough for the copy to go in slices, the disk started on each
        // from a thread of its own.
        {"copy in slices", at(QStringLiteral("Backup/Big.mdb.bak")),
         [&] { LocalFileSystem().copyFile(at(QStringLiteral("big.mdb")), at(QStringLiteral("Backup/Big.mdb.bak"))); }},
    };
    write(at(QStringLiteral("source.mdb")), QByteArray(8192, 'd'));
    write(at(QStringLiteral("big.mdb")), QByteArray(20 * 1024 * 1024, 'b'));
    const QStringList sources{QStringLiteral("source.mdb"), QStringLiteral("big.mdb")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file, old);
        EXPECT_EXIT(writeWithLittleRoom(c.write), ::testing::ExitedWithCode(7), "refused");
        EXPECT_EQ(bytesOf(c.file), old);
        const QStringList beside = QDir(QFileInfo(c.file).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : beside)
            EXPECT_TRUE(name == QFileInfo(c.file).fileName() || sources.contains(name)) << name.toStdString();
    }
}
#endif

} // namespace
} // namespace fyear
