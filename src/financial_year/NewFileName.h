#pragma once

#include <QString>

#include <functional>

namespace fyear {

class FileSystem;

// Claims a name no file has yet, in one step no other process can come
// between (FileSystem::createNewFile): nameOf(1), else nameOf(2), nameOf(3)...
// Returns the name claimed, which now holds an empty file. Errors of the file
// system go to the caller.
QString claimNewFile(FileSystem& files, const std::function<QString(int attempt)>& nameOf);

} // namespace fyear
