#pragma once

#include <QString>

#include <cstdint>

namespace fyear {

// The number at the start of text by the settings-number file's rule: leading
// blanks skipped, the leading number read (0 when there is none), rounded to a
// whole number with halves to the even neighbour. A number outside the 32-bit
// range raises the overflow error.
std::int32_t leadingWholeNumber(const QString& text);

// The platform's Val rule: the leading number of text (blanks skipped), 0 when
// there is none.
double leadingNumber(const QString& text);

} // namespace fyear
