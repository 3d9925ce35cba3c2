#pragma once

namespace fyear {

class FileSystem;
class SettingsStore;
class Clock;
class Dialogs;
class Program;
class ConnectionFactory;
class RegionalSettings;

// The operating-system services a run uses, built once by the entry point (or
// by a test from fakes) and handed to every part that needs them.
struct Services {
    FileSystem& files;
    SettingsStore& settings;
    Clock& clock;
    const RegionalSettings& regional;
    Dialogs& dialogs;
    Program& program;
    ConnectionFactory& connections;
};

} // namespace fyear
