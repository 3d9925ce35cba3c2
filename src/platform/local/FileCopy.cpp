#include "platform/local/FileCopy.h"

#include <QByteArray>
#include <QFileDevice>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fyear::filecopy {

namespace {

Result throughBuffer(QFileDevice& in, QFileDevice& out)
{
    constexpr qint64 chunkSize = 1 << 20;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), chunkSize);
        if (got < 0)
            return {false, true, in.errorString()};
        if (got == 0)
            return {};
        if (out.write(buffer.constData(), got) != got)
            return {false, false, out.errorString()};
    }
}

#ifdef Q_OS_LINUX
// false (and nothing copied) when the kernel cannot copy between these two
// files, so that the caller copies through a buffer.
bool inKernel(QFileDevice& in, QFileDevice& out, Result& result)
{
    const int from = in.handle();
    const int to = out.handle();
    if (from < 0 || to < 0 || in.isSequential() || out.isSequential())
        return false;
    // Both devices stand at their file descriptors' offsets, which the
    // kernel moves on; nothing may wait in their buffers.
    if (!out.flush() || ::lseek(from, in.pos(), SEEK_SET) < 0)
        return false;
    bool copiedAny = false;
    // The copy goes in slices, and the disk starts writing each slice while
    // the next is copied, so that a flush to the disk at the end (a backup
    // must be on the disk before it replaces the old one) finds little left.
    constexpr std::size_t slice = std::size_t(32) << 20;
    off_t written = ::lseek(to, 0, SEEK_CUR);
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, slice, 0);
        if (n > 0) {
            copiedAny = true;
            ::sync_file_range(to, written, n, SYNC_FILE_RANGE_WRITE);
            written += n;
            continue;
        }
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        if (!copiedAny && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP ||
                           errno == EPERM || errno == EBADF))
            return false;
        const int error = errno;
        result = {false, false, QString::fromLocal8Bit(std::strerror(error))};
        return true;
    }
    // Keep Qt's idea of the positions in step with the descriptors'.
    in.seek(::lseek(from, 0, SEEK_CUR));
    out.seek(::lseek(to, 0, SEEK_CUR));
    result = {};
    return true;
}
#endif

} // namespace

Result copyAll(QFileDevice& in, QFileDevice& out)
{
#ifdef Q_OS_LINUX
    Result result;
    if (inKernel(in, out, result))
        return result;
#endif
    return throughBuffer(in, out);
}

bool syncToDisk(QFileDevice& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

} // namespace fyear::filecopy
