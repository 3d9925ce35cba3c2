#include "platform/console/ConsoleStream.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <iterator>

#ifdef Q_OS_WIN
#include <QString>

#include <windows.h>
#endif

namespace fyear {

namespace {

#ifdef Q_OS_WIN
// The Windows console as a device of UTF-8 bytes: what is written is shown
// with WriteConsoleW, what is typed is read with ReadConsoleW.
class WindowsConsole : public QIODevice {
public:
    explicit WindowsConsole(HANDLE handle) : handle_(handle) {}

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return typed_.size() + QIODevice::bytesAvailable(); }
    // The end is known only once the operator ended the input (Ctrl+Z).
    bool atEnd() const override { return ended_ && bytesAvailable() == 0; }

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        unwritten_.append(data, size);
        // A character split between two writes waits for its other bytes.
        qsizetype complete = unwritten_.size();
        qsizetype back = 0;
        while (back < 3 && back < complete && (uchar(unwritten_[complete - 1 - back]) & 0xC0) == 0x80)
            ++back;
        if (back < complete) {
            const uchar lead = uchar(unwritten_[complete - 1 - back]);
            const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > back + 1)
                complete -= back + 1;
        }
        const std::wstring text = QString::fromUtf8(unwritten_.left(complete)).toStdWString();
        unwritten_.remove(0, complete);
        for (size_t done = 0; done < text.size();) {
            DWORD written = 0;
            if (!WriteConsoleW(handle_, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr)
                || written == 0)
                return -1;
            done += written;
        }
        return size;
    }

    qint64 readData(char* data, qint64 maxSize) override
    {
        if (typed_.isEmpty() && !ended_) {
            wchar_t buffer[1024];
            DWORD read = 0;
            if (!ReadConsoleW(handle_, buffer, DWORD(std::size(buffer)), &read, nullptr) || read == 0) {
                ended_ = true;
            } else {
                QString text = QString::fromWCharArray(buffer, int(read));
                // Ctrl+Z ends the input, as it does for the command processor.
                if (const qsizetype end = text.indexOf(QChar(0x1A)); end >= 0) {
                    text.truncate(end);
                    ended_ = true;
                }
                typed_ = text.toUtf8();
            }
        }
        const qint64 n = qMin<qint64>(maxSize, typed_.size());
        memcpy(data, typed_.constData(), size_t(n));
        typed_.remove(0, n);
        return n == 0 && ended_ ? -1 : n;
    }

private:
    HANDLE handle_;
    QByteArray unwritten_;
    QByteArray typed_;
    bool ended_ = false;
};

HANDLE handleOf(ConsoleStream::Which which)
{
    switch (which) {
    case ConsoleStream::Which::Input: return GetStdHandle(STD_INPUT_HANDLE);
    case ConsoleStream::Which::Output: return GetStdHandle(STD_OUTPUT_HANDLE);
    case ConsoleStream::Which::Error: return GetStdHandle(STD_ERROR_HANDLE);
    }
    return INVALID_HANDLE_VALUE;
}

bool isConsoleHandle(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}
#endif

FILE* fileOf(ConsoleStream::Which which)
{
    switch (which) {
    case ConsoleStream::Which::Input: return stdin;
    case ConsoleStream::Which::Output: return stdout;
    case ConsoleStream::Which::Error: return stderr;
    }
    return stderr;
}

} // namespace

ConsoleStream::ConsoleStream(Which which)
{
#ifdef Q_OS_WIN
    if (const HANDLE handle = handleOf(which); isConsoleHandle(handle)) {
        device_ = std::make_unique<WindowsConsole>(handle);
        device_->open((which == Which::Input ? QIODevice::ReadOnly : QIODevice::WriteOnly) | QIODevice::Unbuffered);
        console_ = true;
    }
#endif
    if (!device_) {
        // Opened as a text stream opens a C stream of its own.
        auto file = std::make_unique<QFile>();
        file->open(fileOf(which), QIODevice::ReadWrite);
        device_ = std::move(file);
    }
    setDevice(device_.get());
}

ConsoleStream::~ConsoleStream()
{
    // Written out while the device is still there.
    flush();
    setDevice(nullptr);
}

} // namespace fyear
