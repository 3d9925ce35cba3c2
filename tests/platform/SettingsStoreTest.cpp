#include "platform/SettingsStore.h"

#include "platform/RunTimeError.h"
#include "platform/local/IniSettingsStore.h"
#include "support/Fakes.h"

#include <QDir>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include "platform/local/RegistrySettingsStore.h"
#include "support/TestRegistry.h"

#include <QScopeGuard>
#include <QUuid>

#include <windows.h>
#endif

#include <gtest/gtest.h>

namespace fyear {
namespace {

// One contract for the real settings store and its fake, so that a handler
// test on the fake predicts the program on the real one. Names match without
// regard to case in both: the program's settings were written for the
// registry, which ignores case, and an operator editing the INI file by hand
// may write "[activedata]".

struct IniWorld {
    QTemporaryDir root;
    IniSettingsStore store{root.path()};
    // The store exists but cannot be read: its file is a folder.
    void breakReads(const QString& application, const QString&, const QString&)
    {
        QDir().mkpath(store.filePath(application));
    }
};

struct MemoryWorld {
    test::MemorySettingsStore store;
    void breakReads(const QString&, const QString&, const QString&) { store.failReads = true; }
};

#ifdef Q_OS_WIN
// The registry store under a key of the test's own, removed afterwards.
struct RegistryWorld {
    const QString root =
        QStringLiteral("Software\\fyear tests\\") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    RegistrySettingsStore store{root};
    ~RegistryWorld() { test::removeRegistryKey(root); }
    // The value is there but holds no text: a number in binary.
    void breakReads(const QString& application, const QString& section, const QString& key)
    {
        const DWORD number = 42;
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, store.sectionKey(application, section).toStdWString().c_str(),
                                  key.toStdWString().c_str(), REG_BINARY, &number, sizeof number),
                  ERROR_SUCCESS);
    }
};
using Worlds = ::testing::Types<IniWorld, MemoryWorld, RegistryWorld>;
#else
using Worlds = ::testing::Types<IniWorld, MemoryWorld>;
#endif

template <typename World>
class SettingsStoreContract : public ::testing::Test {
protected:
    World world;
    SettingsStore& store() { return world.store; }
    const QString app = QStringLiteral("MivraVelZelKa5-1");
};

TYPED_TEST_SUITE(SettingsStoreContract, Worlds);

TYPED_TEST(SettingsStoreContract, MissingValuesReadAsEmptyText)
{
    SettingsStore& store = this->store();
    EXPECT_EQ(store.value(this->app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")), QString());
    store.setValue(this->app, QStringLiteral("MivraServer"), QStringLiteral("ServerName"), QStringLiteral("SRV"));
    EXPECT_EQ(store.value(this->app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")), QString());
    EXPECT_EQ(store.value(this->app, QStringLiteral("MivraServer"), QStringLiteral("Other")), QString());
    EXPECT_EQ(store.value(QStringLiteral("Other"), QStringLiteral("MivraServer"), QStringLiteral("ServerName")),
              QString());
}

TYPED_TEST(SettingsStoreContract, ValuesReadBackExactlyAndTheLastWriteWins)
{
    SettingsStore& store = this->store();
    const QString values[] = {QStringLiteral("HOST\\SQLEXPRESS"), QStringLiteral("HOST,1433"),
                              QStringLiteral("  padded  "), QStringLiteral("\"quoted\""),
                              QStringLiteral("Records;Server=OTHER"), QStringLiteral("MixedCase")};
    for (const QString& value : values) {
        store.setValue(this->app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"), value);
        EXPECT_EQ(store.value(this->app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")), value);
    }
}

TYPED_TEST(SettingsStoreContract, NamesMatchWithoutRegardToCase)
{
    SettingsStore& store = this->store();
    store.setValue(this->app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"), QStringLiteral("Rec"));
    EXPECT_EQ(store.value(QStringLiteral("MIVRAVELZELKA5-1"), QStringLiteral("activedata"),
                          QStringLiteral("DATABASENAME")),
              QStringLiteral("Rec"));
    // Writing under other letter cases replaces the one value.
    store.setValue(QStringLiteral("mivravelzelka5-1"), QStringLiteral("ACTIVEDATA"), QStringLiteral("databasename"),
                   QStringLiteral("Rec2"));
    EXPECT_EQ(store.value(this->app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")),
              QStringLiteral("Rec2"));
}

TYPED_TEST(SettingsStoreContract, ApplicationsSectionsAndKeysKeepTheirOwnValues)
{
    SettingsStore& store = this->store();
    store.setValue(this->app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"), QStringLiteral("A"));
    store.setValue(this->app, QStringLiteral("MivraServer"), QStringLiteral("DataBaseName"), QStringLiteral("B"));
    store.setValue(this->app, QStringLiteral("ActiveData"), QStringLiteral("ServerName"), QStringLiteral("C"));
    store.setValue(QStringLiteral("MivraVelZelKa5-2"), QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"),
                   QStringLiteral("D"));
    EXPECT_EQ(store.value(this->app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName")), QStringLiteral("A"));
    EXPECT_EQ(store.value(this->app, QStringLiteral("MivraServer"), QStringLiteral("DataBaseName")), QStringLiteral("B"));
    EXPECT_EQ(store.value(this->app, QStringLiteral("ActiveData"), QStringLiteral("ServerName")), QStringLiteral("C"));
    EXPECT_EQ(store.value(QStringLiteral("MivraVelZelKa5-2"), QStringLiteral("ActiveData"),
                          QStringLiteral("DataBaseName")),
              QStringLiteral("D"));
}

TYPED_TEST(SettingsStoreContract, AStoreThatCannotBeReadThrowsRunTimeError)
{
    this->world.breakReads(this->app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"));
    try {
        this->store().value(this->app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"));
        FAIL() << "an unreadable store must not read as empty";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::PathFileAccessError);
        EXPECT_FALSE(e.description().isEmpty());
    }
}

#ifdef Q_OS_WIN
// The program's settings are where the installations' programs keep them;
// only a key handed to the store moves them, never the environment.
TEST(RegistrySettingsStoreRoot, IsTheInstallationsKeyUnlessTheCallerGivesOne)
{
    const QString installations = QStringLiteral("Software\\VB and VBA Program Settings\\Mivra1\\ActiveData");
    qputenv("FYEAR_TEST_SETTINGS_KEY", "Software\\fyear tests\\one");
    const auto restore = qScopeGuard([] { qunsetenv("FYEAR_TEST_SETTINGS_KEY"); });
    EXPECT_EQ(RegistrySettingsStore().sectionKey(QStringLiteral("Mivra1"), QStringLiteral("ActiveData")), installations);
    EXPECT_EQ(RegistrySettingsStore(QString()).sectionKey(QStringLiteral("Mivra1"), QStringLiteral("ActiveData")),
              installations);
    EXPECT_EQ(RegistrySettingsStore(QStringLiteral("Software\\mine")).sectionKey(QStringLiteral("A"), QStringLiteral("S")),
              QStringLiteral("Software\\mine\\A\\S"));
}

// The tests' program keeps its settings under a key of the test's own: with
// HKEY_CURRENT_USER redirected there, the store's own key is inside it.
TEST(RegistrySettingsStoreRoot, AProcessWhoseUserKeyIsATestsOwnKeepsItsSettingsThere)
{
    const QString key =
        QStringLiteral("Software\\fyear tests\\") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Removed once HKEY_CURRENT_USER is the user's again.
    const auto remove = qScopeGuard([&] { test::removeRegistryKey(key); });
    {
        const test::UserKeyOfThisProcess user(key);
        ASSERT_EQ(user.failure(), QString());
        RegistrySettingsStore().setValue(QStringLiteral("fyear"), QStringLiteral("Installation"),
                                         QStringLiteral("ProgramFolder"), QStringLiteral("C:\\Mivra"));
        EXPECT_EQ(RegistrySettingsStore().value(QStringLiteral("fyear"), QStringLiteral("Installation"),
                                                QStringLiteral("ProgramFolder")),
                  QStringLiteral("C:\\Mivra"));
    }
    EXPECT_EQ(RegistrySettingsStore(key + u'\\' + RegistrySettingsStore::defaultRoot())
                  .value(QStringLiteral("fyear"), QStringLiteral("Installation"), QStringLiteral("ProgramFolder")),
              QStringLiteral("C:\\Mivra"));
}
#endif

} // namespace
} // namespace fyear
