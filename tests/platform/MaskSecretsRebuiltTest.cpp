#include "platform/Secrets.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// A mask's asterisks, with what follows it, can spell the secret again when
// the secret itself holds asterisks: the text is searched again from where
// such a secret could begin, until none is left.
TEST(MaskSecrets, ASecretSpelledAgainByItsOwnMaskIsMaskedToo)
{
    struct Case {
        const char* text;
        const char* secret;
        const char* shown;
    };
    const Case cases[] = {
        {"x**1**1*", "**1*", "x*******"},
        {"pw='**1**1*' rejected", "**1*", "pw='*******' rejected"},
        // The mask alone stays what it is.
        {"pw ****, ****", "****", "pw ****, ****"},
        // An ordinary secret next to asterisks of the message.
        {"**Secr3t!** failed", "Secr3t!", "******** failed"},
    };
    for (const Case& c : cases) {
        const QString masked = maskSecrets(QString::fromUtf8(c.text), {QString::fromUtf8(c.secret)});
        EXPECT_EQ(masked, QString::fromUtf8(c.shown)) << c.text;
        if (QString::fromUtf8(c.secret) != QStringLiteral("****")) {
            EXPECT_FALSE(masked.contains(QString::fromUtf8(c.secret))) << c.text;
        }
    }
}

} // namespace
} // namespace fyear
