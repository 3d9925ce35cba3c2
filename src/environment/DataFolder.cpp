#include "environment/DataFolder.h"

#include "environment/ConfigurationText.h"
#include "platform/Paths.h"

namespace fyear {

namespace {

bool isPosixFolder(const QString& programFolder)
{
    return programFolder.startsWith(u'/');
}

bool namesOwnFolder(const QString& programFolder, const QString& line)
{
    if (isPosixFolder(programFolder)) {
        // Blanks around the folder do not make it relative, as they do not
        // on Windows either.
        const QString folder = trimSpaces(line);
        return paths::isAbsolute(folder) && !paths::hasDriveLetter(folder);
    }
    // Installations have always written the folder with its drive, so holding
    // the program's drive root anywhere in the line marks it as absolute.
    return line.contains(programFolder.left(3), Qt::CaseInsensitive);
}

} // namespace

DataFolder DataFolder::choose(const QString& programFolder, const QString& lastLine)
{
    if (lastLine.isEmpty())
        return {programFolder, false};
    if (namesOwnFolder(programFolder, lastLine))
        return {lastLine, true};
    return {programFolder + u'\\' + lastLine, true};
}

} // namespace fyear
