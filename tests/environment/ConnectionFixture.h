/*
 * Shared gtest fixture for connection tests that run against fakes in memory. ConnectionFixture
 * holds FakeServices, MessageBoxes over its dialogs and regional settings, and an
 * InstallationService built from both, in that order, so the service is ready once the fixture is
 * built. Helpers place configuration files under the program folder, C:\Prog unless changed, and
 * sort the fake dialogs into messages and input prompts. PrintTo makes gtest print ConnectOutcome
 * values by name in failure output.
 */
#pragma once

#include "environment/InstallationService.h"
#include "platform/Dialogs.h"
#include "support/Fakes.h"
#include "views/MessageBoxes.h"

#include <gtest/gtest.h>

#include <ostream>

namespace fyear {

// gtest finds this through argument lookup in namespace fyear. A value outside the three named
// ones prints as a number, so a cast 7 prints "ConnectOutcome(7)".
inline void PrintTo(ConnectOutcome outcome, std::ostream* os)
{
    switch (outcome) {
    case ConnectOutcome::Opened: *os << "Opened"; return;
    case ConnectOutcome::Failed: *os << "Failed"; return;
    case ConnectOutcome::FatalStop: *os << "FatalStop"; return;
    }
    *os << "ConnectOutcome(" << static_cast<int>(outcome) << ')';
}

} // namespace fyear

namespace fyear::test {

// An installation in memory under C:\Prog (or another program folder), with
// shortcuts for its configuration files and for what the run showed.
class ConnectionFixture : public ::testing::Test {
protected:
    ConnectionFixture()
    {
        fakes.files.addFolder(QStringLiteral("C:\\Prog\\Report"));
    }

    void useProgramFolder(const QString& folder)
    {
        fakes.program.setProgramFolder(folder);
        fakes.files.addFolder(folder + QStringLiteral("\\Report"));
    }
    QString programFolder() const { return fakes.program.programFolder(); }
    // Concatenates as given, so literal must begin with a separator. For example,
    // "\\Report\\DatabaseType.dll" gives C:\Prog\Report\DatabaseType.dll.
    QString at(const QString& literal) const { return programFolder() + literal; }

    void pathFile(const QString& content) { fakes.files.addFile(at(QStringLiteral("\\Layouts\\MivraPath.txt")), content); }
    void settingsNumberFile(const QString& content)
    {
        fakes.files.addFile(at(QStringLiteral("\\Report\\DatabaseType.dll")), content);
    }
    QString settingsNumberFileContent() const
    {
        return fakes.files.content(at(QStringLiteral("\\Report\\DatabaseType.dll")));
    }
    bool hasSettingsNumberFile() const { return fakes.files.hasFile(at(QStringLiteral("\\Report\\DatabaseType.dll"))); }
    void loginFile(const QString& content) { fakes.files.addFile(at(QStringLiteral("/Layouts/DBID.dll")), content); }
    void serverSettings(int number, const QString& server, const QString& database)
    {
        const QString app = QStringLiteral("MivraVelZelKa5-%1").arg(number);
        fakes.settings.setValue(app, QStringLiteral("MivraServer"), QStringLiteral("ServerName"), server);
        fakes.settings.setValue(app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"), database);
    }

    QStringList calls() const { return fakes.database.log.calls; }
    QList<ShownDialog> messages() const
    {
        QList<ShownDialog> out;
        for (const ShownDialog& d : fakes.dialogs.shown)
            if (d.kind == ShownDialog::Message)
                out << d;
        return out;
    }
    // Each bool comparison adds 0 or 1, so n counts the input dialogs only.
    int prompts() const
    {
        int n = 0;
        for (const ShownDialog& d : fakes.dialogs.shown)
            n += d.kind == ShownDialog::Input;
        return n;
    }
    // The one message shown; fails the test when there is not exactly one.
    ShownDialog onlyMessage() const
    {
        const QList<ShownDialog> shown = messages();
        EXPECT_EQ(shown.size(), 1) << fakes.dialogs.texts().join(QStringLiteral(" | ")).toStdString();
        // Returns a default ShownDialog when nothing was shown, and the first message when several
        // were, so callers can read fields after the failed expectation.
        return shown.isEmpty() ? ShownDialog{} : shown.front();
    }
    // Declared before boxes and service because both bind to it during construction.
    FakeServices fakes;
    MessageBoxes boxes{fakes.dialogs, fakes.regional};
    InstallationService service{fakes.services(), boxes};
};

// Suffix that follows the shown path in messages about a missing file.
inline const QString NotFoundAdvice = QStringLiteral("\r\nNot Found software requires this file to run properly");

} // namespace fyear::test
