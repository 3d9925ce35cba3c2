// The rollover's backup copy of one file, through the platform's real file
// system. Usage: fyear_copy_file [--flush] <source> <target>
//   --flush  then writes the copy to the disk, as the rollover does before it
//            changes the table
#include "platform/RunTimeError.h"
#include "platform/local/LocalFileSystem.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool flush = !args.isEmpty() && args.first() == QStringLiteral("--flush");
    if (flush)
        args.removeFirst();
    if (args.size() != 2)
        return 2;
    try {
        fyear::LocalFileSystem files;
        files.copyFile(args[0], args[1]);
        if (flush)
            files.flushFile(args[1]);
    } catch (const fyear::RunTimeError& error) {
        QTextStream(stderr) << error.description() << '\n';
        return 1;
    }
    return 0;
}
