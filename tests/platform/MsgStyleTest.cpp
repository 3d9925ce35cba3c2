/*
 * Checks that each MsgStyle value, including ones combined with |, converts to its documented
 * integer and splits back into its buttons, icon and default button. One parameterised test reads
 * a StyleCase row and checks all four functions against it.
 */
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// One table row: the style under test, the number toInt must give, and what buttonsOf, iconOf and
// defaultButtonOf must return for it.
struct StyleCase {
    const char* name;
    MsgStyle style;
    int number; // as operators' documentation names it
    MsgStyle buttons;
    MsgStyle icon;
    // Zero-based: the table gives 1 for DefaultButton2, 2 for DefaultButton3 and 0 when no default
    // is set.
    int defaultButton;
};

// GoogleTest prints a failing parameter through this, so a failure names the style by its number.
void PrintTo(const StyleCase& c, std::ostream* os)
{
    *os << "style " << c.number;
}

class MsgStyleParts : public ::testing::TestWithParam<StyleCase> {};

// The boxes show and compare styles by number, so combining must give the
// documented number and taking a style apart must give back what went in.
TEST_P(MsgStyleParts, CombineToTheDocumentedNumberAndComeApartAgain)
{
    const StyleCase& c = GetParam();
    EXPECT_EQ(toInt(c.style), c.number);
    EXPECT_EQ(buttonsOf(c.style), c.buttons);
    EXPECT_EQ(iconOf(c.style), c.icon);
    EXPECT_EQ(defaultButtonOf(c.style), c.defaultButton);
}

using S = MsgStyle;
// Critical | YesNo and YesNo | Critical both give 20, so the order of combining does not matter. A
// style with no icon gives NoIcon, and Critical alone gives OkOnly buttons. The sums agree across
// rows: 16 + 4 = 20 for Critical with YesNo, and 32 + 4 = 36 for YesNo with Question.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, MsgStyleParts,
    ::testing::Values(
        StyleCase{"OkOnly", S::OkOnly, 0, S::OkOnly, S::NoIcon, 0},
        StyleCase{"Critical", S::Critical, 16, S::OkOnly, S::Critical, 0},
        StyleCase{"CriticalYesNo", S::Critical | S::YesNo, 20, S::YesNo, S::Critical, 0},
        StyleCase{"YesNoCritical", S::YesNo | S::Critical, 20, S::YesNo, S::Critical, 0},
        StyleCase{"Exclamation", S::Exclamation, 48, S::OkOnly, S::Exclamation, 0},
        StyleCase{"OkOnlyInformation", S::OkOnly | S::Information, 64, S::OkOnly, S::Information, 0},
        StyleCase{"YesNoQuestion", S::YesNo | S::Question, 36, S::YesNo, S::Question, 0},
        StyleCase{"RetryCancelExclamation", S::RetryCancel | S::Exclamation, 53, S::RetryCancel, S::Exclamation, 0},
        StyleCase{"YesNoCancelSecondDefault", S::YesNoCancel | S::DefaultButton2, 259, S::YesNoCancel, S::NoIcon, 1},
        StyleCase{"AbortRetryIgnoreInformationThirdDefault", S::AbortRetryIgnore | S::Information | S::DefaultButton3,
                  578, S::AbortRetryIgnore, S::Information, 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fyear
