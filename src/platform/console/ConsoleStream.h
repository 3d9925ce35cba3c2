#pragma once

#include <QTextStream>

#include <memory>

class QIODevice;

namespace fyear {

// One of the program's standard streams as text, UTF-8 where it is a file or
// a pipe. On Windows, a stream that is the console is read and written
// through the console's own wide-character calls, so that any name or path
// reaches the operator as written, whatever the console's code page; and a
// line typed there comes back as typed.
class ConsoleStream : public QTextStream {
public:
    enum class Which { Input, Output, Error };
    explicit ConsoleStream(Which which);
    ~ConsoleStream() override;
    ConsoleStream(const ConsoleStream&) = delete;
    ConsoleStream& operator=(const ConsoleStream&) = delete;

    // True when the stream is the console itself (always false off Windows).
    bool isConsole() const { return console_; }

private:
    std::unique_ptr<QIODevice> device_;
    bool console_ = false;
};

} // namespace fyear
