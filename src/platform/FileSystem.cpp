/*
 * Puts HeldFile's ownership rule into code: create asks the file system for an exclusively created
 * handle, and the open_ flag then decides whether the destructor, a move-assignment or discard
 * removes the file, while keep closes it under whatever name place last gave it. Moves hand the
 * flag over, so one object at a time owns a given handle. permissionsOfCopy derives the read and
 * write bits a copy carries.
 */
#include "platform/FileSystem.h"

#include <utility>

namespace fyear {

std::optional<HeldFile> HeldFile::create(FileSystem& files, const QString& path)
{
    const std::optional<FileHandle> handle = files.createFile(path);
    // A taken name yields no object at all, so a HeldFile never exists without a handle to close
    // or discard.
    if (!handle)
        return std::nullopt;
    return HeldFile(files, *handle, path);
}

HeldFile::HeldFile(FileSystem& files, FileHandle handle, QString path)
    : files_(&files), handle_(handle), path_(std::move(path))
{
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : files_(other.files_), handle_(other.handle_), path_(std::move(other.path_)), open_(other.open_)
{
    // The moved-from object keeps the handle value but no longer owns it, so its destructor does
    // nothing.
    other.open_ = false;
}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    if (this != &other) {
        // The file this object held so far is removed before the other's is taken over.
        discard();
        files_ = other.files_;
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        open_ = other.open_;
        other.open_ = false;
    }
    return *this;
}

HeldFile::~HeldFile()
{
    discard();
}

bool HeldFile::place(const QString& name, Placing how)
{
    if (!files_->placeFile(handle_, name, how))
        return false;
    // path_ follows only a successful placement; on false or a throw it keeps the old name.
    path_ = name;
    return true;
}

void HeldFile::keep()
{
    if (!open_)
        return;
    // open_ is cleared before closeFile, so even if closeFile throws, the destructor will not
    // discard the file afterwards.
    open_ = false;
    files_->closeFile(handle_);
}

void HeldFile::discard() noexcept
{
    if (!open_)
        return;
    open_ = false;
    files_->discardFile(handle_);
}

QFileDevice::Permissions permissionsOfCopy(QFileDevice::Permissions source)
{
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QFileDevice::Permissions known = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther
                                           | QFileDevice::ExeOther;
    // Example: source with no known bits gives owner read and write; source ReadOwner | ExeOwner
    // gives ReadOwner alone, since execute bits are dropped.
    if (!(source & known))
        return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return source & readWrite;
}

} // namespace fyear
