#pragma once

// The registry of a test's own on Windows: keys under HKEY_CURRENT_USER that
// a test makes and removes, and the current user's part of the registry
// standing for one of them in this process.

#include <QString>

namespace fyear::test {

// The environment variable that names, to the program the tests start on
// Windows (fyear_under_test, support/ProgramUnderTest.cpp), the key under
// HKEY_CURRENT_USER that stands for the user's whole part of the registry.
inline constexpr const char* UserKeyVariable = "FYEAR_TEST_USER_KEY";

#ifdef Q_OS_WIN
// Removes key (under HKEY_CURRENT_USER) and everything under it; a key that
// is not there is no error. Returns the system's reason when it cannot.
QString removeRegistryKey(const QString& key);

// While it lives, HKEY_CURRENT_USER in this process is key (created when
// missing), as the system lets a process redirect it; afterwards the
// user's own again. Returns through failure() the reason when it could not.
class UserKeyOfThisProcess {
public:
    explicit UserKeyOfThisProcess(const QString& key);
    ~UserKeyOfThisProcess();
    UserKeyOfThisProcess(const UserKeyOfThisProcess&) = delete;
    UserKeyOfThisProcess& operator=(const UserKeyOfThisProcess&) = delete;
    const QString& failure() const { return failure_; }

private:
    QString failure_;
};
#endif

} // namespace fyear::test
