#pragma once

#include <QString>

namespace fyear {

// The folder of the Access database as the first software version finds it:
// the program folder, or the folder named on the last line of the path file.
struct DataFolder {
    QString folder;
    bool fromPathFile = false; // decides the connection string's tail

    // pathFileLine is the path file's last line, untrimmed ("" without a
    // file); the spaces and tabs around it are dropped, as a connection text
    // drops them around a value. An empty line keeps the program folder. On a Windows program folder
    // ("C:\Prog") a line holding the program's drive root ("C:\", in any case)
    // is taken as it stands and any other line as relative to the program
    // folder, so a line on another drive is relative too. On a POSIX program
    // folder ("/opt/mivra") a rooted line is taken as it stands and any other
    // line is relative.
    static DataFolder choose(const QString& programFolder, const QString& pathFileLine);
};

} // namespace fyear
