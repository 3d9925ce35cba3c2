/*
 * Reads configuration-sized files without waiting on pipes or reading without bound, and detects
 * writes the disk cuts short. openRegularFile opens first and then checks the kind of the
 * descriptor it got, so the check and the read concern the same file; readSmallFile builds on it,
 * turns each RegularOpen outcome into a RunTimeError, and reads in pieces until end of file or one
 * byte past the limit. decode turns the bytes into text, falling back from UTF-8 to Windows-1252.
 * writeWhole and incompleteWrite go together: a false from the first is explained by the second.
 */
#include "platform/FileText.h"

#include "platform/RunTimeError.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fyear::filetext {

namespace {

// Every refusal is error 75, worded as the reason, a colon, then the shown path.
[[noreturn]] void refuse(const QString& reason, const QString& shownPath)
{
    throw RunTimeError(ErrorNumber::PathFileAccessError, QStringLiteral("%1: %2").arg(reason, shownPath));
}

} // namespace

bool isRegularFile(const QString& path)
{
    // QFileInfo follows links and calls only regular files files.
    const QFileInfo info(path);
    // An empty path is never a regular file, whatever QFileInfo makes of it.
    return !path.isEmpty() && info.exists() && info.isFile();
}

RegularOpen openRegularFile(QFile& file, const QString& path, QString* reason)
{
    // Records the system's words only when the caller asked for them, then returns the outcome
    // unchanged.
    auto failed = [&](RegularOpen outcome, const QString& why) {
        if (reason)
            *reason = why;
        return outcome;
    };
    if (path.isEmpty())
        return failed(RegularOpen::Missing, QString());
#ifdef Q_OS_UNIX
    // Without O_NONBLOCK, opening a pipe waits until a writer opens it, which
    // may be never; for a regular file the flag changes nothing.
    int fd = -1;
    // The open is retried when a signal interrupts it (EINTR); any other error ends the loop.
    do
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        const QString why = QString::fromLocal8Bit(std::strerror(error));
        // ENOENT, or ENOTDIR for a file standing where a folder on the way should be, count as
        // nothing there; any other errno, such as EACCES, is Failed.
        return failed(error == ENOENT || error == ENOTDIR ? RegularOpen::Missing : RegularOpen::Failed, why);
    }
    struct stat opened {};
    // A failed fstat is treated like a file that is not regular; the descriptor is closed here
    // because file has not taken it.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return failed(RegularOpen::NotRegular, QString());
    }
    // Reads wait for the disk as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    // If F_GETFL fails the descriptor stays non-blocking, which for a regular file makes no
    // difference.
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(RegularOpen::Failed, file.errorString());
    }
    return RegularOpen::Opened;
#else
    // Here existence and kind come from QFileInfo by name, before the open.
    const QFileInfo info(path);
    if (!info.exists())
        return failed(RegularOpen::Missing, QString());
    if (!info.isFile())
        return failed(RegularOpen::NotRegular, QString());
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(RegularOpen::Failed, file.errorString());
    return RegularOpen::Opened;
#endif
}

QByteArray readSmallFile(const QString& path, const QString& shownPath, qint64 limit)
{
    QFile file;
    QString reason;
    switch (openRegularFile(file, path, &reason)) {
    case RegularOpen::Opened:
        break;
    case RegularOpen::Missing:
        throw RunTimeError::fileNotFound(shownPath);
    case RegularOpen::NotRegular:
        refuse(QStringLiteral("Not a regular file"), shownPath);
    case RegularOpen::Failed:
        refuse(reason, shownPath);
    }
    // A reported size over the limit is refused before anything is read; a smaller one only sizes
    // the reservation.
    const qint64 size = file.size();
    if (size > limit)
        refuse(QStringLiteral("File larger than %1 bytes").arg(limit), shownPath);
    // Read a piece at a time up to one byte more than allowed, which tells a
    // file that grew since it was looked at: room for the whole limit is
    // never asked for up front, since the file is usually a few hundred bytes.
    QByteArray bytes;
    // Example: a 300-byte file reserves 301 bytes; the reservation never exceeds limit + 1.
    bytes.reserve(std::min(size, limit) + 1);
    for (;;) {
        // Each piece is at most 64 KiB and never more than brings bytes to limit + 1. Example with
        // the 1 MiB limit: after 16 full pieces bytes holds 1048576, so the next read asks for 1
        // byte.
        const qint64 piece = std::min<qint64>(qint64(1) << 16, limit + 1 - bytes.size());
        const QByteArray got = file.read(piece);
        if (file.error() != QFileDevice::NoError)
            refuse(file.errorString(), shownPath);
        bytes += got;
        // An empty read marks end of file; passing the limit stops at exactly limit + 1 bytes.
        if (got.isEmpty() || bytes.size() > limit)
            break;
    }
    // Catches a file that grew past the limit between size() and the reads.
    if (bytes.size() > limit)
        refuse(QStringLiteral("File larger than %1 bytes").arg(limit), shownPath);
    return bytes;
}

bool writeWhole(QFileDevice& file, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // write may accept fewer bytes than asked, so the loop resumes where it stopped; 0 or -1
        // means nothing more can be written.
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

QString incompleteWrite(const QFileDevice& file)
{
    const QString reason = file.errorString();
    // An error without words, or no error set at all, falls back to the fixed message, which
    // covers a write cut short without a system error.
    if (file.error() != QFileDevice::NoError && !reason.isEmpty())
        return reason;
    return QStringLiteral("The disk is full or the file too large; nothing was changed");
}

QString decode(const QByteArray& bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray content = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    // Stateless makes an incomplete sequence at the end of the content an error instead of state
    // waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(content);
    // Example: bytes 0x48 0xE9 are not valid UTF-8, so the whole content is read as Windows-1252
    // ("Hé"); no file is read partly one way and partly the other.
    if (!utf8.hasError())
        return text;
    return text::decodeWindows1252(content);
}

} // namespace fyear::filetext
