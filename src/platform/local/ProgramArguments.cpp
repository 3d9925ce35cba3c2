#include "platform/local/ProgramArguments.h"

#include "platform/TerminalText.h"

#include <QStringDecoder>

#include <algorithm>

namespace fyear {

ProgramArguments ProgramArguments::of(int argc, char** argv)
{
    ProgramArguments result;
    for (int i = 0; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString text = QString::fromLocal8Bit(bytes);
        // What cannot come back to the same bytes is not the name given.
        if (result.unrepresentable.isEmpty() && text.toLocal8Bit() != bytes)
            result.unrepresentable = bytes;
        result.arguments << text;
    }
    return result;
}

QString ProgramArguments::shown(const QByteArray& bytes)
{
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        // The longest run from here that is valid UTF-8 (a character is at
        // most four bytes), else one byte shown by its value.
        qsizetype length = 0;
        for (qsizetype n = std::min<qsizetype>(4, bytes.size() - at); n > 0 && length == 0; --n) {
            QStringDecoder one(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = one.decode(bytes.mid(at, n));
            if (!one.hasError() && decoded.size() > 0 && !decoded.contains(QChar::ReplacementCharacter))
                length = n;
        }
        if (length == 0) {
            text += QStringLiteral("\\x%1").arg(uchar(bytes[at]), 2, 16, QChar(u'0'));
            ++at;
            continue;
        }
        text += terminal::escaped(QString::fromUtf8(bytes.mid(at, length)));
        at += length;
    }
    return text;
}

QString ProgramArguments::refusal() const
{
    return QStringLiteral("the argument \"%1\" is not valid text in this system's encoding, so the file or folder "
                          "it names could not be used exactly (another name would have been used in its place). "
                          "Rename the file or folder to a name in UTF-8, or name it by a link whose name is.")
        .arg(shown(unrepresentable));
}

} // namespace fyear
