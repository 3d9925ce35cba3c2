#include "platform/FileText.h"

#include "platform/RunTimeError.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace fyear::filetext {

namespace {

[[noreturn]] void refuse(const QString& reason, const QString& shownPath)
{
    throw RunTimeError(ErrorNumber::PathFileAccessError, QStringLiteral("%1: %2").arg(reason, shownPath));
}

} // namespace

bool isRegularFile(const QString& path)
{
    // QFileInfo follows links and calls only regular files files.
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

QByteArray readSmallFile(const QString& path, const QString& shownPath, qint64 limit)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw RunTimeError::fileNotFound(shownPath);
    if (!info.isFile())
        refuse(QStringLiteral("Not a regular file"), shownPath);
    if (info.size() > limit)
        refuse(QStringLiteral("File larger than %1 bytes").arg(limit), shownPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(file.errorString(), shownPath);
    // Read a piece at a time up to one byte more than allowed, which tells a
    // file that grew since it was looked at: room for the whole limit is
    // never asked for up front, since the file is usually a few hundred bytes.
    QByteArray bytes;
    bytes.reserve(std::min(info.size(), limit) + 1);
    for (;;) {
        const qint64 piece = std::min<qint64>(qint64(1) << 16, limit + 1 - bytes.size());
        const QByteArray got = file.read(piece);
        if (file.error() != QFileDevice::NoError)
            refuse(file.errorString(), shownPath);
        bytes += got;
        if (got.isEmpty() || bytes.size() > limit)
            break;
    }
    if (bytes.size() > limit)
        refuse(QStringLiteral("File larger than %1 bytes").arg(limit), shownPath);
    return bytes;
}

bool writeWhole(QFileDevice& file, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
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
    if (file.error() != QFileDevice::NoError && !reason.isEmpty())
        return reason;
    return QStringLiteral("The disk is full or the file too large; nothing was changed");
}

QString decode(const QByteArray& bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray content = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(content);
    if (!utf8.hasError())
        return text;
    return text::decodeWindows1252(content);
}

} // namespace fyear::filetext
