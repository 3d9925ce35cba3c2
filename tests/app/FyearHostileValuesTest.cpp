// Hostile values through the built program: company codes, folder names,
// server, database and login names holding quotes, brackets, semicolons,
// braces, percent signs, line breaks, NUL and non-ASCII letters. Each either
// goes through every statement and connection text unchanged, or is refused
// with a message naming it; none reaches another database or row. A NUL in a
// value is the one thing the embedded engine cannot carry in a statement: that
// rollover is refused whole. No
// password ever shows in a message, on standard output, in a file the
// program writes or in a backup's name.

#include "FyearInstallation.h"

#include "platform/TerminalText.h"

#include <QDirIterator>
#include <QFileInfo>

namespace fyear {
namespace {

using test::RunResult;

class FyearHostileValues : public test::FyearWindowless {
protected:
    static QList<FinancialYearRow> yearsEndingToday(const QString& company)
    {
        return FinancialYearDatabase::generate(3, QDate::currentDate(), company);
    }
    // Every file under the temporary folder whose name or content holds
    // secret, except those named.
    QStringList filesHolding(const QByteArray& secret, const QStringList& except) const
    {
        QStringList found;
        QDirIterator it(temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (except.contains(path))
                continue;
            if (path.toUtf8().contains(secret) || bytesOf(path).contains(secret))
                found << path;
        }
        return found;
    }
};

const QString Hostile[] = {
    QStringLiteral("O'Neil & Co"),
    QStringLiteral("'); Drop Table FinancialYear; --"),
    QStringLiteral("[MV01]"),
    QStringLiteral("a;b=c"),
    QStringLiteral("{braced}"),
    QStringLiteral("100% _x_"),
    QStringLiteral("line\r\nbreak"),
    QStringLiteral("#01/01/2000#"),
    QStringLiteral("\"double\""),
    QStringLiteral("Z\u00fcrich \u00c5s \u20ac \U0001F600"),
    QStringLiteral("back\\slash\\"),
    QStringLiteral("nul") + QChar(0) + QStringLiteral("byte"),
};

TEST_F(FyearHostileValues, CompanyCodesGoThroughEveryStatementUnchanged)
{
    for (const bool server : {false, true}) {
        for (const QString& company : Hostile) {
            SCOPED_TRACE(std::string(server ? "server " : "access ") + company.toStdString());
            QString database;
            if (server) {
                database = createServerInstallation(yearsEndingToday(company), FinancialYearDatabase::SessionIdKind::Identity);
            } else {
                createAccess(yearsEndingToday(company));
                database = accessFile();
            }
            const QList<QStringList> before = tableOf(database);
            ASSERT_EQ(before.last()[6], company);
            const RunResult r = run({QStringLiteral("--update")});
            if (company.contains(QChar(0))) {
                // The embedded engine reads a statement only up to a NUL: the
                // insert is refused whole and nothing is written.
                EXPECT_EQ(r.status, 2) << r.err.toStdString();
                EXPECT_TRUE(r.err.contains(QStringLiteral("Financial Year: "))) << r.err.toStdString();
                EXPECT_FALSE(r.err.contains(QStringLiteral("Successfully"))) << r.err.toStdString();
                EXPECT_EQ(tableOf(database), before);
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            const QList<QStringList> after = tableOf(database);
            ASSERT_EQ(after.size(), 4);
            for (int i = 0; i < 3; ++i) {
                QStringList was = before[i];
                was[5] = QStringLiteral("False");
                EXPECT_EQ(after[i], was);
            }
            EXPECT_EQ(after[3][6], company);
            EXPECT_EQ(after[3][5], QStringLiteral("True"));
            // The listing shows it on one line; the record of the rollover follows.
            ASSERT_EQ(r.out.size(), 8) << r.out.join(u'|').toStdString();
            EXPECT_TRUE(r.out[6].endsWith(QStringLiteral("\tnext")));
            EXPECT_TRUE(r.out[7].startsWith(QStringLiteral("Rolled over to financial year "))) << r.out[7].toStdString();
        }
    }
}

// A company code of a few megabytes, holding apostrophes, a tab, letters
// beyond Latin-1 and a pair of surrogates, goes through the listing, the dry
// run and the rollover exactly: shown escaped on one line in each, planned
// as the rollover then writes it, and written as it was read.
TEST_F(FyearHostileValues, AValueOfMegabytesGoesThroughTheListingAndTheRolloverExactly)
{
    const QString company = QStringLiteral("O'Neil\t") + QString(2 << 20, u'm') + QStringLiteral("\u00fc\u20ac\U0001F600''")
                            + QString(1 << 20, u'\u0416');
    const QString shown = terminal::escaped(company);
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "server" : "access");
        QString database;
        if (server) {
            QDir(temp.filePath(QStringLiteral("server"))).removeRecursively();
            database = createServerInstallation(yearsEndingToday(company), FinancialYearDatabase::SessionIdKind::Identity);
        } else {
            createAccess(yearsEndingToday(company));
            database = accessFile();
        }
        // The field of each line that holds the company code (after the
        // line's key, when it has one).
        const auto companyFields = [](const QStringList& lines, int field) {
            QStringList fields;
            for (const QString& line : lines)
                fields << line.split(u'\t').value(field);
            return fields;
        };

        const RunResult listed = run({});
        EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
        ASSERT_EQ(listed.out.size(), 7);
        EXPECT_TRUE(companyFields(listed.out.mid(3, 4), 6) == QStringList(4, shown));

        const RunResult dry = run({QStringLiteral("--update"), QStringLiteral("--dry-run")});
        EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
        QStringList after;
        QString insert;
        for (const QString& line : dry.out) {
            if (line.startsWith(QStringLiteral("After\t")))
                after << line;
            if (line.startsWith(QStringLiteral("Statement\tInsert")))
                insert = line;
        }
        ASSERT_EQ(after.size(), 4);
        EXPECT_TRUE(companyFields(after, 7) == QStringList(4, shown));
        QString literal = company;
        literal.replace(u'\'', QStringLiteral("''"));
        EXPECT_TRUE(insert.contains(u'\'' + terminal::escaped(literal) + u'\''));

        const RunResult rolled = run({QStringLiteral("--update")});
        EXPECT_EQ(rolled.status, 0) << rolled.err.toStdString();
        const QList<QStringList> table = tableOf(database);
        ASSERT_EQ(table.size(), 4);
        for (const QStringList& row : table)
            EXPECT_TRUE(row[6] == company);
        const RunResult again = run({});
        ASSERT_EQ(again.out.size(), 8);
        // What the dry run said would stand is what the listing now shows.
        QStringList planned;
        for (const QString& line : after)
            planned << line.mid(QStringLiteral("After\t").size());
        EXPECT_TRUE(again.out.mid(3, 4) == planned);
    }
}

TEST_F(FyearHostileValues, ProgramFoldersWithHostileNamesWorkOrAreRefusedByName)
{
    const QString names[] = {QStringLiteral("O'Neil"), QStringLiteral("[x]"), QStringLiteral("{b}"),
                             QStringLiteral("100%"), QStringLiteral("Z\u00fcrich"), QStringLiteral("a;b"),
                             QStringLiteral("#1#"), QStringLiteral("x=y")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        program = temp.filePath(name);
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Layouts")));
        createAccess(yearsEndingToday(QStringLiteral("MV01")));
        const RunResult r = run({QStringLiteral("--update")});
        if (name.contains(u';')) {
            // The connection text would end the file name there.
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.err.contains(QStringLiteral("cannot be used to connect: it holds \";\""))) << r.err.toStdString();
            EXPECT_EQ(tableOf(accessFile()).size(), 3);
        } else {
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(tableOf(accessFile()).size(), 4);
            EXPECT_TRUE(r.err.contains(shown(program))) << r.err.toStdString();
        }
    }
}

TEST_F(FyearHostileValues, HostileLoginsConnectAndNoPasswordIsEverShownOrWritten)
{
    const QString passwords[] = {QStringLiteral("pa'ss"), QStringLiteral("x;Server=OTHER"), QStringLiteral("{br}ace}"),
                                 QStringLiteral("50%off"), QStringLiteral("p\u00e4ss\u20ac"), QStringLiteral("it's"),
                                 QStringLiteral("\"q\"")};
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        QDir(temp.filePath(QStringLiteral("server"))).removeRecursively();
        for (const QString& f : QDir(program).entryList({QStringLiteral("*.bak")}, QDir::Files))
            QFile::remove(program + u'/' + f);
        const QString server = temp.filePath(QStringLiteral("server"));
        const QString database = createServerInstallation(yearsEndingToday(QStringLiteral("MV01")),
                                                          FinancialYearDatabase::SessionIdKind::Identity);
        // The login "clerk" with that password, in the server's logins and the installation's login file.
        FinancialYearDatabase::createServer(server, QStringLiteral("Records"), QStringLiteral("clerk"), password,
                                            yearsEndingToday(QStringLiteral("MV01")),
                                            FinancialYearDatabase::SessionIdKind::Identity, true);
        writeFile(QStringLiteral("/Layouts/DBID.dll"), (QStringLiteral("clerk:") + password + QStringLiteral("\r\n")).toUtf8());

        const RunResult ok = run({QStringLiteral("--update")});
        EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
        EXPECT_EQ(tableOf(database).size(), 4);
        EXPECT_FALSE(ok.err.contains(password)) << ok.err.toStdString();
        EXPECT_FALSE(ok.out.join(u'\n').contains(password));
        const QStringList own = {program + QStringLiteral("/Layouts/DBID.dll"), server + QStringLiteral("/logins")};
        EXPECT_EQ(filesHolding(password.toUtf8(), own), QStringList());

        // Refused: the message names the login, never the password.
        writeFile(QStringLiteral("/Layouts/DBID.dll"),
                  (QStringLiteral("clerk:") + password + QStringLiteral("X\r\n")).toUtf8());
        const RunResult refused = run({});
        EXPECT_EQ(refused.status, 2);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("clerk"))) << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains(password)) << refused.err.toStdString();
    }
}

TEST_F(FyearHostileValues, HostileServerAndDatabaseNamesNeverReachAnotherDatabase)
{
    const QString other = temp.filePath(QStringLiteral("other"));
    FinancialYearDatabase::createServer(other, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("qovnd"),
                                        yearsEndingToday(QStringLiteral("OTHER")),
                                        FinancialYearDatabase::SessionIdKind::Identity, true);
    const QString otherFile = other + QStringLiteral("/Records.sqlite");
    const QByteArray otherBefore = bytesOf(otherFile);
    UserSettingsStore settings = test::userSettingsAt(config);
    settings.setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"), QStringLiteral("OTHER"), other);

    struct Case {
        QString server;
        QString database;
    };
    const Case cases[] = {
        {QStringLiteral("EMB"), QStringLiteral("Records;Server=OTHER")},
        {QStringLiteral("EMB;Server=OTHER"), QStringLiteral("Records")},
        {QStringLiteral("EMB"), QStringLiteral("{Records}")},
        {QStringLiteral("'EMB'"), QStringLiteral("Records")},
        {QStringLiteral("EMB"), QStringLiteral("../other/Records")},
        {QStringLiteral("EMB"), QStringLiteral("Rec%ords")},
        {QStringLiteral("EMB"), QStringLiteral("R\u00e9cords")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.server + u' ' + c.database).toStdString());
        createServerInstallation(yearsEndingToday(QStringLiteral("MV01")), FinancialYearDatabase::SessionIdKind::Identity);
        settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("ActiveData"),
                          QStringLiteral("DataBaseName"), c.database);
        settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"),
                          QStringLiteral("ServerName"), c.server);
        const RunResult r = run({QStringLiteral("--update")});
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.join(u'\n').toStdString();
        EXPECT_EQ(bytesOf(otherFile), otherBefore);
        EXPECT_FALSE(r.err.contains(QStringLiteral("qovnd"))) << r.err.toStdString();
    }
}

} // namespace
} // namespace fyear
