#include "platform/Secrets.h"

#include <QRegularExpression>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#elif defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

namespace fyear {

namespace {

const QString Mask = QStringLiteral("****");
constexpr qsizetype ShortSecret = 4;

QString doubled(const QString& text, QChar quote)
{
    QString out = text;
    out.replace(quote, QString(2, quote));
    return out;
}

bool isPlainWord(const QString& secret)
{
    return std::all_of(secret.begin(), secret.end(), [](QChar c) { return c.isLetter(); });
}

bool isWordChar(const QString& text, qsizetype at)
{
    return at >= 0 && at < text.size() && text[at].isLetterOrNumber();
}

// The written forms of a secret: as it is, and inside each kind of quote.
struct Form {
    QChar open; // '\0' for the bare form
    QChar close;
    QString inner;
};

QList<Form> formsOf(const QString& secret)
{
    return {{u'\'', u'\'', doubled(secret, u'\'')},
            {u'"', u'"', doubled(secret, u'"')},
            {u'{', u'}', doubled(secret, u'}')},
            {QChar(), QChar(), secret}};
}

// Masks a secret that is no plain word wherever it appears, in its quoted
// forms first so that no tail of a longer form is left standing.
void maskEverywhere(QString& text, const QString& secret)
{
    QStringList inners;
    for (const Form& form : formsOf(secret))
        if (!inners.contains(form.inner))
            inners << form.inner;
    std::sort(inners.begin(), inners.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const bool everywhere = secret.size() >= ShortSecret;
    for (const QString& inner : std::as_const(inners)) {
        qsizetype from = 0;
        while ((from = text.indexOf(inner, from)) >= 0) {
            const qsizetype end = from + inner.size();
            if (everywhere) {
                text.replace(from, inner.size(), Mask);
                // The mask's asterisks and the text after it may form the
                // secret again ("**1*" in "x**1**1*"): look once more from
                // where that could begin. Each mask leaves fewer characters
                // other than "*", so this ends.
                from = inner == Mask ? from + Mask.size() : std::max<qsizetype>(0, from - inner.size() + 1);
            } else if (!isWordChar(text, from - 1) && !isWordChar(text, end)) {
                text.replace(from, inner.size(), Mask);
                from += Mask.size();
            } else {
                from = end;
            }
        }
    }
}

// Masks the secret's written form that starts at position at, if one does:
// inside its quotes, or bare where a word ends. Returns the position after
// what it masked, or -1.
qsizetype maskFormAt(QString& text, qsizetype at, const QString& secret)
{
    for (const Form& form : formsOf(secret)) {
        const bool bare = form.open.isNull();
        const QString written = bare ? form.inner : form.open + form.inner + form.close;
        if (!QStringView(text).mid(at).startsWith(written))
            continue;
        if (bare && isWordChar(text, at + written.size()) && isWordChar(text, at + written.size() - 1))
            continue;
        const qsizetype start = bare ? at : at + 1;
        text.replace(start, form.inner.size(), Mask);
        return start + Mask.size() + (bare ? 0 : 1);
    }
    return -1;
}

// Masks the secret where it is a password item's value.
void maskAsItemValue(QString& text, const QString& secret)
{
    static const QRegularExpression key(QStringLiteral(R"((?<!\w)(?:pwd|pw|passwd|password)(?!\w)(?:\s*[=:]\s*|\s+))"),
                                        QRegularExpression::CaseInsensitiveOption);
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = key.match(text, from);
        if (!m.hasMatch())
            return;
        const qsizetype after = maskFormAt(text, m.capturedEnd(), secret);
        from = after >= 0 ? after : m.capturedEnd();
    }
}

// Masks the secret where it is a whole quoted value.
void maskAsQuotedValue(QString& text, const QString& secret)
{
    for (const Form& form : formsOf(secret)) {
        if (form.open.isNull())
            continue;
        const QString written = form.open + form.inner + form.close;
        qsizetype from = 0;
        while ((from = text.indexOf(written, from)) >= 0) {
            // Not the tail of a longer quoted value ('x''secret').
            if (from > 0 && text[from - 1] == form.close && form.open == form.close) {
                from += written.size();
                continue;
            }
            text.replace(from + 1, form.inner.size(), Mask);
            from += Mask.size() + 2;
        }
    }
}

} // namespace

QString maskSecrets(QString text, const QStringList& secrets, const QStringList& loginNames)
{
    for (const QString& secret : secrets) {
        if (secret.isEmpty())
            continue;
        const bool loginName = loginNames.contains(secret);
        if (!loginName && !isPlainWord(secret))
            maskEverywhere(text, secret);
        maskAsItemValue(text, secret);
        if (!loginName)
            maskAsQuotedValue(text, secret);
    }
    return text;
}

void keepSecretsOutOfCoreFiles()
{
#ifdef Q_OS_LINUX
    // Not dumpable: no core file whatever the core size limit or the
    // system's core pattern says, and no attaching by the same user.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#elif defined(Q_OS_UNIX)
    // No core file of any size; a lowered hard limit cannot be raised again.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
#endif
}

} // namespace fyear
