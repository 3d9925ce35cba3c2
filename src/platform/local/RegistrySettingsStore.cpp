/*
 * Reads and writes per-user string values in the Windows registry under HKEY_CURRENT_USER, at
 * root\application\section, one value per key. Each public call first refuses empty names with an
 * invalid-call error. It then opens the section key for reading, or creates it for writing,
 * through a Key guard that closes the handle on every exit, thrown errors included. A missing key
 * or value reads as an empty string. Any other registry failure becomes a path/file access error
 * whose text joins the system's message with the key path.
 */
#include "platform/local/RegistrySettingsStore.h"

#include "platform/RunTimeError.h"

#include <string>
#include <utility>

#include <windows.h>

namespace fyear {

namespace {

[[noreturn]] void invalidCall()
{
    throw RunTimeError(ErrorNumber::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
}

void checkNames(const QString& application, const QString& section, const QString& key)
{
    // Any one empty name is refused before the registry is touched; an empty value name would
    // otherwise mean the key's default value.
    if (application.isEmpty() || section.isEmpty() || key.isEmpty())
        invalidCall();
}

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

QString systemMessage(LSTATUS status)
{
    wchar_t* buffer = nullptr;
    // The system allocates the buffer and writes its address through &buffer. A length of 0 means
    // no text was found, giving for example "error 5"; trimmed() drops the line break the system
    // text ends with.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = length ? QString::fromWCharArray(buffer, static_cast<int>(length)).trimmed()
                          : QStringLiteral("error %1").arg(status);
    // The buffer came from FormatMessageW's own allocation, so it must go back through LocalFree.
    if (buffer)
        LocalFree(buffer);
    return text;
}

[[noreturn]] void accessError(LSTATUS status, const QString& where)
{
    throw RunTimeError(ErrorNumber::PathFileAccessError,
                       QStringLiteral("%1: HKEY_CURRENT_USER\\%2").arg(systemMessage(status), where));
}

// An open registry key, closed when it goes.
class Key {
public:
    Key() = default;
    ~Key()
    {
        if (handle_)
            RegCloseKey(handle_);
    }
    // Copies are refused so that each handle is closed exactly once.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // A Win32 call fills the handle through this address; the destructor later closes whatever it
    // filled.
    HKEY* out() { return &handle_; }
    HKEY get() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

} // namespace

QString RegistrySettingsStore::defaultRoot()
{
    // The key under which the installations' own programs have always kept
    // their per-user settings, one key per application: fyear reads and
    // writes the same one, so an installation's settings are found where
    // they are. The name is the key's own and cannot change.
    return QStringLiteral("Software\\VB and VBA Program Settings");
}

QString RegistrySettingsStore::placeForHelp()
{
    return QStringLiteral("the registry, HKEY_CURRENT_USER\\") + defaultRoot()
           + QStringLiteral("\\fyear\\ (the installations' own settings beside it, where their programs keep them)");
}

QString RegistrySettingsStore::manualForHelp()
{
    return QStringLiteral("The manual: README.md and docs/windows.md of fyear's source.\n");
}

RegistrySettingsStore::RegistrySettingsStore(QString root) : root_(std::move(root))
{
    if (root_.isEmpty())
        root_ = defaultRoot();
}

// Relative to HKEY_CURRENT_USER: root R, application A and section S give R\A\S.
QString RegistrySettingsStore::sectionKey(const QString& application, const QString& section) const
{
    return root_ + u'\\' + application + u'\\' + section;
}

QString RegistrySettingsStore::value(const QString& application, const QString& section, const QString& key) const
{
    checkNames(application, section, key);
    const QString where = sectionKey(application, section);
    Key opened;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, wide(where).c_str(), 0, KEY_QUERY_VALUE, opened.out());
    // A section that was never written reads as an empty value, not an error.
    if (status == ERROR_FILE_NOT_FOUND)
        return {};
    if (status != ERROR_SUCCESS)
        accessError(status, where);

    const std::wstring name = wide(key);
    DWORD type = 0;
    DWORD bytes = 0;
    // With no buffer, this call only reports the value's type and its size in bytes.
    status = RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND)
        return {};
    if (status != ERROR_SUCCESS)
        accessError(status, where + u'\\' + key);
    // Numbers and binary data are refused here, before any buffer is sized for them.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        accessError(ERROR_INVALID_DATA, where + u'\\' + key);
    // The value may change between the two calls: ask again while it grows.
    std::wstring text;
    do {
        // One wide character is added for a terminator the stored data may lack. For example, 10
        // bytes give 6 characters, a 12-byte buffer. After ERROR_MORE_DATA, bytes holds the new
        // size.
        text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status = RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(text.data()), &bytes);
    } while (status == ERROR_MORE_DATA);
    if (status != ERROR_SUCCESS)
        accessError(status, where + u'\\' + key);
    // The value may have been replaced by one of another type since the first query.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        accessError(ERROR_INVALID_DATA, where + u'\\' + key);
    // A stored string may or may not end with its terminating null.
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return QString::fromStdWString(text);
}

void RegistrySettingsStore::setValue(const QString& application, const QString& section, const QString& key,
                                     const QString& value)
{
    checkNames(application, section, key);
    const QString where = sectionKey(application, section);
    Key created;
    // Every missing level of the path is created, and an existing key is simply opened.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, wide(where).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_SET_VALUE, nullptr, created.out(), nullptr);
    if (status != ERROR_SUCCESS)
        accessError(status, where);
    const std::wstring text = wide(value);
    // The size counts the terminating null: "ab" is stored as (2 + 1) × 2 = 6 bytes.
    status = RegSetValueExW(created.get(), wide(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        accessError(status, where + u'\\' + key);
}

} // namespace fyear
