/*
 * Deletes a test's key under HKEY_CURRENT_USER, and for this process points HKEY_CURRENT_USER at
 * such a key. A failing system status comes back to the caller as a "registry error N" text, and
 * an empty text means success.
 */
#include "support/TestRegistry.h"

#include <windows.h>

namespace fyear::test {

namespace {

QString reason(LSTATUS status)
{
    return QStringLiteral("registry error %1").arg(status);
}

} // namespace

QString removeRegistryKey(const QString& key)
{
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, key.toStdWString().c_str());
    // A key that is already gone counts as removed, so removing the same settings twice is no
    // error.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return reason(status);
    // RegDeleteTree leaves the key itself; remove it too.
    const LSTATUS removed = RegDeleteKeyW(HKEY_CURRENT_USER, key.toStdWString().c_str());
    if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND)
        return reason(removed);
    return {};
}

UserKeyOfThisProcess::UserKeyOfThisProcess(const QString& key)
{
    HKEY standIn = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, key.toStdWString().c_str(), 0, nullptr,
                                     REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &standIn, nullptr);
    if (status == ERROR_SUCCESS) {
        // The system keeps its own hold on the overriding key, so the handle is closed at once; a
        // failed create or override ends in failure_.
        status = RegOverridePredefKey(HKEY_CURRENT_USER, standIn);
        RegCloseKey(standIn);
    }
    if (status != ERROR_SUCCESS)
        failure_ = reason(status);
}

UserKeyOfThisProcess::~UserKeyOfThisProcess()
{
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
}

} // namespace fyear::test
