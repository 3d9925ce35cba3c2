// The rollover's backup of an Access-style data file, as the rollover makes
// it: the engine's copy under the database's read lock, through the
// platform's real file system (made exclusive and never through a link,
// written, synced, named, its folder synced), then the rollover's own flush
// of the copy before it changes the table.
// Usage: fyear_copy_file <source> <target>
// Ends 1 when the copy failed or something holds the target's name.
#include "engine/EmbeddedBackup.h"
#include "platform/RunTimeError.h"
#include "platform/local/LocalFileSystem.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2)
        return 2;
    // As long as the rollover waits for a writer to let go of the database.
    constexpr qint64 lockWaitMs = 30000;
    try {
        fyear::LocalFileSystem files;
        if (!fyear::EmbeddedBackup::copyDatabaseFile(files, args[0], args[1], lockWaitMs)) {
            QTextStream(stderr) << "The name is taken: " << args[1] << '\n';
            return 1;
        }
        files.flushFile(args[1]);
    } catch (const fyear::RunTimeError& error) {
        QTextStream(stderr) << error.description() << '\n';
        return 1;
    }
    return 0;
}
