// Credential masking. Whatever the message around it, a secret never stays
// in the output where it stands as a password item's value or as a whole
// quoted value; a secret that is no plain word (and is four characters or
// more) never stays anywhere; and a message without secrets stays as it was.

#include "environment/ConnectionStrings.h"
#include "platform/Secrets.h"
#include "support/FuzzServices.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

using namespace fyear;
using namespace fyear::fuzz;

namespace {

QString text(FuzzedDataProvider& input, std::size_t longest)
{
    const std::string bytes = input.ConsumeRandomLengthString(longest);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString doubled(const QString& value, QChar quote)
{
    QString out = value;
    out.replace(quote, QString(2, quote));
    return out;
}

bool plainWord(const QString& secret)
{
    return std::all_of(secret.begin(), secret.end(), [](QChar c) { return c.isLetter(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString secret = text(input, 24);
    const QString before = text(input, 200);
    const QString after = text(input, 200);
    const int form = input.ConsumeIntegralInRange(0, 6);
    const bool viaConnectionStrings = input.ConsumeBool();
    // An empty secret is none; "****" is the mask itself.
    if (secret.isEmpty() || secret == QStringLiteral("****"))
        return 0;

    // The secret as a password item's value or a whole quoted value, kept
    // apart from the words around it by a blank.
    QString standing;
    switch (form) {
    case 0: standing = QStringLiteral("PWD=") + secret + u';'; break;
    case 1: standing = QStringLiteral("Password='") + doubled(secret, u'\'') + u'\''; break;
    case 2: standing = QStringLiteral("PWD={") + doubled(secret, u'}') + u'}'; break;
    case 3: standing = QStringLiteral("password: \"") + doubled(secret, u'"') + u'"'; break;
    case 4: standing = u'\'' + doubled(secret, u'\'') + u'\''; break;
    case 5: standing = u'{' + doubled(secret, u'}') + u'}'; break;
    default: standing = QString(); break;
    }
    // Marks that no other part holds fence the secret's own place, so that
    // the check finds that place and not a look-alike elsewhere (the tail of
    // a longer quoted value, say).
    const QChar open(0x2039), close(0x203a);
    if (before.contains(open) || before.contains(close) || after.contains(open) || after.contains(close))
        return 0;
    if (!standing.isEmpty())
        standing = open + (u' ' + standing + u' ') + close;
    const QString message = before + standing + after;
    const QString masked = viaConnectionStrings ? ConnectionStrings::withoutCredentials(message, {secret})
                                                : maskSecrets(message, {secret});
    const QString detail = QStringLiteral("secret [%1]\nmessage [%2]\nmasked [%3]").arg(secret, message, masked);

    if (!standing.isEmpty())
        FUZZ_CHECK(!masked.contains(standing), detail);
    if (!plainWord(secret) && secret.size() >= 4)
        FUZZ_CHECK(!masked.contains(secret), detail);
    // Nothing else is touched: without secrets the message stays.
    FUZZ_CHECK(maskSecrets(message, {}) == message, detail);
    return 0;
}
