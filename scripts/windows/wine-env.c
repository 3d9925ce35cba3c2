/* Runs a Windows program under Wine with the environment variables Wine
 * leaves out. Wine drops every variable whose name starts with QT_ when it
 * starts a program; scripts/windows/wine-run.sh hands each one on as
 * FYEAR_WINE_ENV_<name>, and this launcher, started by Wine, sets <name>
 * again and runs the rest of its command line, exactly as it was written,
 * with standard input, output and error inherited. Its exit status is the
 * program's. Built by scripts/windows/build.sh; used only for running tests
 * and the program under Wine. */
#include <windows.h>

#include <wchar.h>

static const wchar_t Prefix[] = L"FYEAR_WINE_ENV_";

static void restoreEnvironment(void)
{
    wchar_t* block = GetEnvironmentStringsW();
    size_t prefixLength = wcslen(Prefix);
    for (wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
        if (wcsncmp(entry, Prefix, prefixLength) != 0)
            continue;
        wchar_t* name = entry + prefixLength;
        wchar_t* equals = wcschr(name, L'=');
        if (!equals)
            continue;
        *equals = L'\0';
        SetEnvironmentVariableW(name, equals + 1);
        *equals = L'=';
    }
    FreeEnvironmentStringsW(block);
}

/* The command line after the launcher's own name, by the rule Windows uses
 * for a program's name: up to the closing quote, or to the first blank. */
static wchar_t* restOfCommandLine(void)
{
    wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

int wmain(void)
{
    restoreEnvironment();
    wchar_t* command = restOfCommandLine();
    if (!*command)
        return 125;
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    if (!CreateProcessW(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process))
        return 127;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)status;
}
