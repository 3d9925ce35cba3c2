#include "platform/local/FileCopy.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifndef Q_OS_UNIX
#include <filesystem>
#include <system_error>
#endif

#ifdef Q_OS_LINUX
#include <condition_variable>
#include <linux/fs.h>
#include <mutex>
#include <sys/ioctl.h>
#include <system_error>
#include <thread>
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
// Starts the disk writing what the copy has written so far, on a thread of
// its own: starting a write can wait for room in the disk's queue, and the
// copy goes on meanwhile, so that copying and writing overlap and the flush
// later finds little left. Only ever a head start: a flush after the copy
// writes whatever is left and reports any failure.
class WriteBehind {
public:
    // threaded: false when the copy is too small to gain from a thread.
    WriteBehind(int fd, off_t from, bool threaded) : fd_(fd), started_(from), copied_(from)
    {
        if (!threaded)
            return;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread: each slice is started where it was copied.
        }
    }
    ~WriteBehind()
    {
        if (!thread_.joinable())
            return;
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Everything before end is copied.
    void copied(off_t end)
    {
        if (!thread_.joinable()) {
            ::sync_file_range(fd_, copied_, end - copied_, SYNC_FILE_RANGE_WRITE);
            copied_ = end;
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            copied_ = end;
        }
        wake_.notify_one();
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return done_ || copied_ > started_; });
            // What is left at the end (a slice at most) is the flush's to
            // write.
            if (done_)
                return;
            const off_t from = started_;
            const off_t to = copied_;
            started_ = to;
            lock.unlock();
            ::sync_file_range(fd_, from, to - from, SYNC_FILE_RANGE_WRITE);
            lock.lock();
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    off_t started_; // the disk has been asked to write everything before this
    off_t copied_;
    bool done_ = false;
    std::thread thread_;
};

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
    const off_t start = ::lseek(to, 0, SEEK_CUR);
    struct stat source {};
    struct stat target {};
    if (start < 0 || ::fstat(from, &source) != 0 || ::fstat(to, &target) != 0)
        return false;
    // Copied onto the end of the target, the copy owns what follows: the
    // target may be given the source's whole length up front and cut back
    // to what was copied.
    const bool atEnd = target.st_size == start;
    if (atEnd && in.pos() == 0 && start == 0 && ::ioctl(to, FICLONE, from) == 0) {
        // A file system that shares blocks between files: nothing to copy.
        in.seek(::lseek(from, 0, SEEK_END));
        out.seek(::lseek(to, 0, SEEK_END));
        result = {};
        return true;
    }
    // The blocks are found in one go instead of slice by slice as the disk
    // writes; where the file system cannot, the copy finds them itself.
    const off_t remaining = source.st_size - in.pos();
    if (atEnd && remaining > 0)
        ::fallocate(to, 0, start, remaining);
    // Whatever the target holds past end goes (the room given up front).
    auto cutBack = [&](off_t end) {
        struct stat now {};
        return !atEnd || (::fstat(to, &now) == 0 && (now.st_size <= end || ::ftruncate(to, end) == 0));
    };
    auto failed = [&](int error) {
        result = {false, false, QString::fromLocal8Bit(std::strerror(error))};
        return true;
    };

    bool copiedAny = false;
    off_t written = start;
    {
        constexpr std::size_t slice = std::size_t(8) << 20;
        WriteBehind behind(to, start, remaining > off_t(slice));
        for (;;) {
            const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, slice, 0);
            if (n > 0) {
                copiedAny = true;
                written += n;
                behind.copied(written);
                continue;
            }
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            const int error = errno;
            if (!copiedAny && (error == ENOSYS || error == EXDEV || error == EINVAL || error == EOPNOTSUPP ||
                               error == EPERM || error == EBADF))
                return cutBack(start) ? false : failed(errno);
            return failed(error);
        }
    }
    // A source that shrank while it was copied leaves room at the end.
    if (!cutBack(written))
        return failed(errno);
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

Result syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    int error = 0;
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    ::close(fd);
    // What a file system says when it does not write folders on its own.
    if (error == 0 || error == EINVAL || error == EROFS || error == EBADF || error == EOPNOTSUPP)
        return {};
    return {false, false, QString::fromLocal8Bit(std::strerror(error))};
#else
    Q_UNUSED(folder);
    return {};
#endif
}

Naming renameToFreeName(const QString& from, const QString& to, QString* detail)
{
    const auto failed = [&](const QString& reason) {
        if (detail)
            *detail = reason;
        return Naming::Failed;
    };
#ifdef Q_OS_UNIX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int error = 0;
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Naming::Named;
    error = errno;
    // A file system that cannot rename without replacing (some network and
    // older ones) still makes a second name for a file without replacing.
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
        return error == EEXIST ? Naming::Taken : failed(QString::fromLocal8Bit(std::strerror(error)));
#endif
    if (::link(source.constData(), target.constData()) != 0) {
        error = errno;
        return error == EEXIST ? Naming::Taken : failed(QString::fromLocal8Bit(std::strerror(error)));
    }
    // The file has both names now; the old one goes. Should that fail, the
    // file is still whole under its new name.
    ::unlink(source.constData());
    return Naming::Named;
#else
    // A second name is made only where none is: a name that is taken fails.
    std::error_code code;
    std::filesystem::create_hard_link(std::filesystem::path(from.toStdU16String()),
                                      std::filesystem::path(to.toStdU16String()), code);
    if (code)
        return code == std::errc::file_exists ? Naming::Taken : failed(QString::fromStdString(code.message()));
    QFile::remove(from);
    return Naming::Named;
#endif
}

} // namespace fyear::filecopy
