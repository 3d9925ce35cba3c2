/*
 * Asks createNewFile for nameOf(1), then nameOf(2) onward, returning the first name it creates.
 */
#include "financial_year/NewFileName.h"

#include "platform/FileSystem.h"

namespace fyear {

QString claimNewFile(FileSystem& files, const std::function<QString(int attempt)>& nameOf)
{
    QString name = nameOf(1);
    for (int attempt = 2; !files.createNewFile(name); ++attempt)
        name = nameOf(attempt);
    return name;
}

} // namespace fyear
