#include "platform/local/ExecutableFile.h"

#include "support/QStringPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

QString thisProgram()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

// The running program, whatever its first argument says.
TEST(ExecutableFile, IsTheRunningProgramWhateverItsFirstArgument)
{
    for (const char* argv0 : {"platform_tests", "/nowhere/else", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(executableFile(argv0), thisProgram()) << (argv0 ? argv0 : "(null)");
}

// Where the system cannot tell: the program's first argument, as a shell
// would have found it, links resolved.
TEST(ExecutableFile, NamedByTheFirstArgumentAsTheShellFindsIt)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString link = temp.filePath(QStringLiteral("fyear-probe"));
    ASSERT_TRUE(QFile::link(thisProgram(), link));
    ASSERT_TRUE(QFile::copy(thisProgram(), temp.filePath(QStringLiteral("not-executable"))));
    ASSERT_TRUE(QFile::setPermissions(temp.filePath(QStringLiteral("not-executable")),
                                      QFile::ReadOwner | QFile::WriteOwner));

    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(temp.path() + QDir::listSeparator()) + oldPath);
    const struct {
        QString argv0;
        QString file;
    } cases[] = {
        {thisProgram(), thisProgram()},
        {link, thisProgram()},                                             // a link, resolved
        {QStringLiteral("./") + QDir::current().relativeFilePath(link), thisProgram()}, // from here
        {QStringLiteral("fyear-probe"), thisProgram()},                    // on the PATH
        {QStringLiteral("not-executable"), QString()},                     // on the PATH, not a program
        {QStringLiteral("no-such-program-here"), QString()},
        {temp.filePath(QStringLiteral("missing")), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(executableFileNamed(c.argv0), c.file) << c.argv0.toStdString();
    qputenv("PATH", oldPath);
}

} // namespace
} // namespace fyear
