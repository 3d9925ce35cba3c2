#include "environment/DataFolder.h"

#include "platform/Paths.h"
#include "platform/database/ConnectionString.h"

namespace fyear {

namespace {

bool isPosixFolder(const QString& programFolder)
{
    return programFolder.startsWith(u'/');
}

bool namesOwnFolder(const QString& programFolder, const QString& line)
{
    if (isPosixFolder(programFolder))
        return paths::isAbsolute(line) && !paths::hasDriveLetter(line);
    // Installations have always written the folder with its drive, so holding
    // the program's drive root anywhere in the line marks it as absolute.
    return line.contains(programFolder.left(3), Qt::CaseInsensitive);
}

} // namespace

DataFolder DataFolder::choose(const QString& programFolder, const QString& pathFileLine)
{
    // The blanks around the folder are dropped as the connection text drops
    // them around its values, so that the database file opened and the one
    // backed up are the same file; blanks do not make a folder relative.
    const QString lastLine = ConnectionString::trimmedBlanks(pathFileLine);
    if (lastLine.isEmpty())
        return {programFolder, false};
    if (namesOwnFolder(programFolder, lastLine))
        return {lastLine, true};
    return {programFolder + u'\\' + lastLine, true};
}

} // namespace fyear
