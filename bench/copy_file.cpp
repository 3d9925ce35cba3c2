// The rollover's backup copy of one file, through the platform's real file
// system. Usage: fyear_copy_file <source> <target>
#include "platform/RunTimeError.h"
#include "platform/local/LocalFileSystem.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    try {
        fyear::LocalFileSystem().copyFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const fyear::RunTimeError& error) {
        QTextStream(stderr) << error.description() << '\n';
        return 1;
    }
    return 0;
}
