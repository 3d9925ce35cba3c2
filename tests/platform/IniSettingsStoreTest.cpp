/*
 * Drives IniSettingsStore against a fresh temporary root. Each test either writes through the
 * store and inspects the raw bytes, or writes raw bytes and reads them through the store. The
 * fixture's helpers touch the file directly, so the file format is checked independently of the
 * store's own reading. The last test changes XDG_CONFIG_HOME and restores it afterwards.
 */
#include "platform/local/IniSettingsStore.h"

#include "platform/RunTimeError.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace fyear {
namespace {

class IniSettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    // Declared after root on purpose: members are built in declaration order, so root already
    // exists when its path is handed to the store.
    IniSettingsStore store{root.path()};
    const QString app = QStringLiteral("MivraVelZelKa5-1");

    // Built by hand rather than through store.filePath, so that path tests compare against an
    // independent expectation.
    QString file() const { return root.path() + QStringLiteral("/fyear/MivraVelZelKa5-1.ini"); }
    void writeFile(const QByteArray& bytes)
    {
        // Creates the fyear folder first, because opening a file for writing does not create
        // missing folders.
        QDir().mkpath(QFileInfo(file()).absolutePath());
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray fileBytes() const
    {
        QFile f(file());
        // An absent or unreadable file reads as empty bytes, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniSettingsStoreTest, OneFilePerApplicationUnderTheConfigRoot)
{
    EXPECT_EQ(store.filePath(app), file());
    EXPECT_EQ(store.filePath(QStringLiteral("fyear")), root.path() + QStringLiteral("/fyear/fyear.ini"));
    // A separator in an application name stays inside the folder.
    EXPECT_EQ(store.filePath(QStringLiteral("../x\\y")), root.path() + QStringLiteral("/fyear/.._x_y.ini"));
}

TEST_F(IniSettingsStoreTest, MissingValuesReadAsEmptyText)
{
    // A missing file yields empty text rather than an error.
    EXPECT_EQ(store.value(app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")), QString());
    EXPECT_FALSE(QFileInfo::exists(file())) << "reading creates nothing";
    // A missing section or a missing key also yields empty text.
    writeFile("[MivraServer]\nServerName=SRV\n");
    EXPECT_EQ(store.value(app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")), QString());
    EXPECT_EQ(store.value(app, QStringLiteral("MivraServer"), QStringLiteral("Other")), QString());
}

TEST_F(IniSettingsStoreTest, WritesSectionsAndKeysAsIniLines)
{
    // Sections keep the order of their first write. So Other lands inside ActiveData even though
    // MivraServer was written in between. Lines end in LF only, and a single blank line separates
    // sections.
    store.setValue(app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"), QStringLiteral("Records2025"));
    store.setValue(app, QStringLiteral("MivraServer"), QStringLiteral("ServerName"), QStringLiteral("HOST\\SQLEXPRESS"));
    store.setValue(app, QStringLiteral("ActiveData"), QStringLiteral("Other"), QStringLiteral("x"));
    EXPECT_EQ(fileBytes(), QByteArray("[ActiveData]\nDataBaseName=Records2025\nOther=x\n\n"
                                      "[MivraServer]\nServerName=HOST\\SQLEXPRESS\n"));

    // Overwriting one key leaves the other two keys readable and unchanged.
    store.setValue(app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"), QStringLiteral("Records2026"));
    EXPECT_EQ(store.value(app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")), QStringLiteral("Records2026"));
    EXPECT_EQ(store.value(app, QStringLiteral("MivraServer"), QStringLiteral("ServerName")), QStringLiteral("HOST\\SQLEXPRESS"));
    EXPECT_EQ(store.value(app, QStringLiteral("ActiveData"), QStringLiteral("Other")), QStringLiteral("x"));
}

TEST_F(IniSettingsStoreTest, ValuesRoundTripExactly)
{
    // Apart from "plain", each value holds something an INI reader or writer could alter:
    // emptiness, a comma, backslashes, surrounding blanks, quotes, comment and equals signs,
    // non-ASCII letters, or an @ prefix.
    const QStringList values = {QString(),
                                QStringLiteral("plain"),
                                QStringLiteral("HOST,1433"),
                                QStringLiteral("C:\\Data\\new"),
                                QStringLiteral("  blanks around  "),
                                QStringLiteral("\"quoted\""),
                                QStringLiteral("a;b#c=d"),
                                QStringLiteral("trailing backslash\\"),
                                QStringLiteral("caf\u00e9 \u20ac"),
                                QStringLiteral("@Variant(x)")};
    // All values are written before any is read, so later writes to section S must not disturb
    // earlier keys.
    for (int i = 0; i < values.size(); ++i)
        store.setValue(app, QStringLiteral("S"), QStringLiteral("K%1").arg(i), values[i]);
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(store.value(app, QStringLiteral("S"), QStringLiteral("K%1").arg(i)), values[i]) << i;
}

TEST_F(IniSettingsStoreTest, ReadsHandWrittenFilesLiterally)
{
    // The file uses CRLF endings and both ; and # comments. It also has blanks around a name and
    // value, a lower-case section, a repeated key, a line without '=', and %20-escaped names.
    writeFile("; written by the administrator\r\n"
              "[MivraServer]\r\n"
              "  ServerName = DBHOST\\SQLEXPRESS  \r\n"
              "Port=HOST,1433\r\n"
              "\r\n"
              "# another comment\r\n"
              "[activedata]\r\n"
              "databasename=Records\r\n"
              "Quoted=\"  two blanks  \"\r\n"
              "Twice=first\r\n"
              "Twice=second\r\n"
              "NoEquals\r\n"
              "[Sec%20Tion]\r\n"
              "Key%20One=escaped names\r\n");
    // Blanks around the name and the value are trimmed, and the backslash is kept literally.
    EXPECT_EQ(store.value(app, QStringLiteral("MivraServer"), QStringLiteral("ServerName")),
              QStringLiteral("DBHOST\\SQLEXPRESS"));
    EXPECT_EQ(store.value(app, QStringLiteral("MivraServer"), QStringLiteral("Port")), QStringLiteral("HOST,1433"));
    // Names match without regard to case, as in the registry.
    EXPECT_EQ(store.value(app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")), QStringLiteral("Records"));
    // The surrounding quotes are removed, but the blanks inside them are kept.
    EXPECT_EQ(store.value(app, QStringLiteral("ActiveData"), QStringLiteral("Quoted")), QStringLiteral("  two blanks  "));
    // For a repeated key, the last line wins.
    EXPECT_EQ(store.value(app, QStringLiteral("ActiveData"), QStringLiteral("Twice")), QStringLiteral("second"));
    // A line with no '=' gives an empty value.
    EXPECT_EQ(store.value(app, QStringLiteral("ActiveData"), QStringLiteral("NoEquals")), QString());
    // %20 in section and key names decodes to a space.
    EXPECT_EQ(store.value(app, QStringLiteral("Sec Tion"), QStringLiteral("Key One")), QStringLiteral("escaped names"));
}

TEST_F(IniSettingsStoreTest, SettingAValueKeepsTheOtherLines)
{
    writeFile("; keep me\n[MivraServer]\nServerName=A\n\n[ActiveData]\nDataBaseName=Old\n");
    // The lower-case names find the existing entry. The rewritten line then takes the name as
    // given in this call, as the expected bytes show.
    store.setValue(app, QStringLiteral("mivraserver"), QStringLiteral("servername"), QStringLiteral("B"));
    // A new key goes at the end of its section, before the blank line that separates it from the
    // next section.
    store.setValue(app, QStringLiteral("MivraServer"), QStringLiteral("Timeout"), QStringLiteral("30"));
    // The comment line and the ActiveData section come back byte for byte.
    EXPECT_EQ(fileBytes(), QByteArray("; keep me\n[MivraServer]\nservername=B\nTimeout=30\n\n"
                                      "[ActiveData]\nDataBaseName=Old\n"));
}

TEST_F(IniSettingsStoreTest, ApplicationsDoNotShareValues)
{
    store.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"), QStringLiteral("ServerName"),
                   QStringLiteral("ONE"));
    store.setValue(QStringLiteral("MivraVelZelKa5-2"), QStringLiteral("MivraServer"), QStringLiteral("ServerName"),
                   QStringLiteral("TWO"));
    EXPECT_EQ(store.value(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"), QStringLiteral("ServerName")),
              QStringLiteral("ONE"));
    EXPECT_EQ(store.value(QStringLiteral("MivraVelZelKa5-2"), QStringLiteral("MivraServer"), QStringLiteral("ServerName")),
              QStringLiteral("TWO"));
    // A second store on the same folder sees what the first wrote.
    IniSettingsStore other(root.path());
    EXPECT_EQ(other.value(QStringLiteral("MivraVelZelKa5-2"), QStringLiteral("MivraServer"), QStringLiteral("ServerName")),
              QStringLiteral("TWO"));
}

TEST_F(IniSettingsStoreTest, RefusesWhatTheStoreCannotHold)
{
    // Returns the RunTimeError number, or 0 when nothing is thrown, so a missing refusal shows up
    // as a mismatch against 0.
    auto numberOf = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const RunTimeError& e) {
            return e.number();
        }
        return 0;
    };
    // An empty application name is refused, even for a read.
    EXPECT_EQ(numberOf([&] { store.value(QString(), QStringLiteral("S"), QStringLiteral("K")); }),
              ErrorNumber::InvalidProcedureCall);
    EXPECT_EQ(numberOf([&] { store.setValue(app, QString(), QStringLiteral("K"), QStringLiteral("v")); }),
              ErrorNumber::InvalidProcedureCall);
    // A line break in a value is refused rather than written into the line-based file.
    EXPECT_EQ(numberOf([&] { store.setValue(app, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\nb")); }),
              ErrorNumber::InvalidProcedureCall);
    // The settings folder's place is taken by a file: nothing can be written.
    QTemporaryDir blocked;
    // A regular file named fyear takes the place of the folder the store writes into.
    QFile(blocked.path() + QStringLiteral("/fyear")).open(QIODevice::WriteOnly);
    IniSettingsStore broken(blocked.path());
    // This is a file-system failure, so it gets a different number from the argument errors above.
    EXPECT_EQ(numberOf([&] { broken.setValue(app, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")); }),
              ErrorNumber::PathFileAccessError);
}

TEST(IniSettingsStoreRoot, FollowsXdgConfigHome)
{
    // Saved so the variable can be restored; a null array means it was unset.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(IniSettingsStore::defaultConfigRoot(), QStringLiteral("/srv/config"));
    EXPECT_EQ(IniSettingsStore().filePath(QStringLiteral("fyear")), QStringLiteral("/srv/config/fyear/fyear.ini"));
    // A relative path is ignored, and the root falls back to home/.config, just as when the
    // variable is unset.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(IniSettingsStore::defaultConfigRoot(), QDir::homePath() + QStringLiteral("/.config"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(IniSettingsStore::defaultConfigRoot(), QDir::homePath() + QStringLiteral("/.config"));
    // Restores the variable only if it was set before; otherwise the qunsetenv call above has
    // already left it unset.
    if (!saved.isNull())
        qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
} // namespace fyear
