/*
 * Builds a fresh DatabaseEngines set on each call through the same registration functions the
 * program uses. The overloads without a file system give the embedded engine one LocalFileSystem
 * shared by the whole process.
 */
#include "support/RegisteredEngines.h"

#include "engine/EmbeddedConnection.h"
#include "platform/local/LocalFileSystem.h"
#include "platform/odbc/OdbcConnection.h"

namespace fyear::test {

namespace {
FileSystem& localFiles()
{
    // A function-local static: made on first use and kept for the rest of the process, so it
    // outlives every engine set built from it.
    static LocalFileSystem files;
    return files;
}
} // namespace

DatabaseEngines embeddedEngine()
{
    return embeddedEngine(localFiles());
}

DatabaseEngines embeddedEngine(FileSystem& files)
{
    DatabaseEngines engines;
    registerEmbeddedEngine(engines, files);
    return engines;
}

DatabaseEngines odbcEngine()
{
    DatabaseEngines engines;
    registerOdbcEngine(engines);
    return engines;
}

DatabaseEngines registeredEngines()
{
    return registeredEngines(localFiles());
}

DatabaseEngines registeredEngines(FileSystem& files)
{
    DatabaseEngines engines;
    registerEmbeddedEngine(engines, files);
    registerOdbcEngine(engines);
    return engines;
}

} // namespace fyear::test
