// filecopy::copyAll between real files: every byte lands where it belongs,
// whatever the sizes and the two files' positions, and the target ends where
// the copy ends (or where it ended before, when that was further on).

#include "platform/local/FileCopy.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <random>

namespace fyear {
namespace {

constexpr qint64 MiB = 1024 * 1024;

// Bytes without a period, so that a slice written at the wrong offset shows.
QByteArray noise(qint64 size, unsigned seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    std::mt19937 random(seed);
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct Case {
    const char* name;
    qint64 sourceSize;
    qint64 readFrom;      // the source's position when the copy starts
    QByteArray before;    // the target's content before
    qint64 writeAt;       // the target's position when the copy starts
};

// What the target holds afterwards: its own bytes before the position, the
// rest of the source, then whatever it held beyond that.
QByteArray expected(const Case& c, const QByteArray& source)
{
    QByteArray result = c.before.left(c.writeAt) + source.mid(c.readFrom);
    if (c.before.size() > result.size())
        result += c.before.mid(result.size());
    return result;
}

class FileCopyTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.path() + u'/' + name; }

    // Copies with copyAll from sourcePath as the case says; the target's
    // bytes afterwards.
    QByteArray copy(const Case& c, const QString& sourcePath)
    {
        const QString target = at(QStringLiteral("target.mdb"));
        writeBytes(target, c.before);
        QFile in(sourcePath);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return "<not opened>";
        if (!in.seek(c.readFrom) || !out.seek(c.writeAt))
            return "<not positioned>";
        const filecopy::Result result = filecopy::copyAll(in, out);
        EXPECT_TRUE(result.ok) << result.detail.toStdString();
        EXPECT_EQ(in.pos(), c.sourceSize);
        EXPECT_EQ(out.pos(), c.writeAt + c.sourceSize - c.readFrom);
        out.close();
        return bytesOf(target);
    }
};

const Case cases[] = {
    {"an empty source", 0, 0, {}, 0},
    {"one byte", 1, 0, {}, 0},
    {"several slices and a tail", 17 * MiB + 4099, 0, {}, 0},
    {"from the middle of the source", 12 * MiB + 5, 5 * MiB + 3, {}, 0},
    {"onto the end of what the target holds", 9 * MiB + 1, 0, QByteArray(4097, 'p'), 4097},
    {"over the start of a longer target", 9 * MiB, 0, QByteArray(20 * MiB, 'x'), 0},
    {"into the middle of a target it runs past", 10 * MiB, 2 * MiB, QByteArray(6 * MiB + 11, 'y'), 3 * MiB},
};

TEST_F(FileCopyTest, EveryByteLandsWhereItBelongs)
{
    const QString sourcePath = at(QStringLiteral("Data.mdb"));
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray source = noise(c.sourceSize, seed++);
        writeBytes(sourcePath, source);
        const QByteArray copied = copy(c, sourcePath);
        const QByteArray want = expected(c, source);
        ASSERT_EQ(copied.size(), want.size());
        EXPECT_TRUE(copied == want) << "the bytes differ";
        EXPECT_EQ(bytesOf(sourcePath), source);
    }
}

// A source on another file system (a memory one where there is one) cannot
// always be copied inside the kernel: the copy through a buffer must find
// the target as it was, whatever was tried first.
TEST_F(FileCopyTest, FromAnotherFileSystem)
{
    QTemporaryFile elsewhere(QStringLiteral("/dev/shm/fyear-copy-XXXXXX"));
    if (!elsewhere.open() || QStorageInfo(elsewhere.fileName()).device() == QStorageInfo(dir.path()).device())
        GTEST_SKIP() << "no second file system";
    unsigned seed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray source = noise(c.sourceSize, seed++);
        writeBytes(elsewhere.fileName(), source);
        const QByteArray copied = copy(c, elsewhere.fileName());
        const QByteArray want = expected(c, source);
        ASSERT_EQ(copied.size(), want.size());
        EXPECT_TRUE(copied == want) << "the bytes differ";
    }
}

} // namespace
} // namespace fyear
