#pragma once

#include <QByteArray>
#include <QString>

class QFile;
class QFileDevice;

namespace fyear::filetext {

// No configuration, login or settings file of a real installation comes near
// this size; anything larger is refused rather than read into memory.
inline constexpr qint64 SmallFileLimit = qint64(1) << 20;

// True when path names a regular file, directly or through links; false for
// folders, pipes, devices, sockets and missing files.
bool isRegularFile(const QString& path);

// How openRegularFile ended.
enum class RegularOpen {
    Opened,     // file is open for reading on a regular file
    Missing,    // nothing by that name
    NotRegular, // a folder, pipe, device or socket; nothing was opened
    Failed,     // the system refused; file.errorString() or reason says why
};

// Opens path into file (read only) when it names a regular file, directly or
// through links, without ever waiting: the kind of file is that of the open
// descriptor itself, so a pipe put in the file's place after any earlier look
// at the name is refused at once instead of waiting for a writer for ever. On
// anything but Opened, file is closed and reason (when given) holds the
// system's words.
RegularOpen openRegularFile(QFile& file, const QString& path, QString* reason = nullptr);

// The whole content of a regular file of at most limit bytes. path is what
// the operating system takes; shownPath is what messages name. Throws
// RunTimeError 53 when nothing is there, and 75 with a description that says
// why when it is not a regular file (a pipe would block the read, a device
// such as /dev/zero never ends), is larger than limit, or cannot be read.
// Nothing beyond limit + 1 bytes is ever read, even from a file that grows;
// the kind and size checked are those of the file actually opened.
QByteArray readSmallFile(const QString& path, const QString& shownPath, qint64 limit = SmallFileLimit);

// The text of a file as the installation's editors save it: a leading UTF-8
// byte-order mark is no part of the content; bytes that are valid UTF-8 are
// read as UTF-8, anything else as Windows-1252 (the code page of files saved
// the old way). Plain ASCII reads the same either way.
QString decode(const QByteArray& bytes);

// Writes every byte of bytes to file, which must have been opened with
// QIODevice::Unbuffered, or returns false. A write the disk cuts short (full,
// or past a size limit) is reported here: through Qt's write buffer the lost
// end would go unnoticed and a QSaveFile would still commit the truncated
// file. On false the caller cancels the write; the reason is incompleteWrite().
bool writeWhole(QFileDevice& file, const QByteArray& bytes);
QString incompleteWrite(const QFileDevice& file);

} // namespace fyear::filetext
