#pragma once

#include <QString>

#include <cstdint>

namespace fyear {

// The number at the start of text by the settings-number file's rule: leading
// blanks skipped, the leading number read (0 when there is none), rounded to a
// whole number with halves to the even neighbour. A number outside the 32-bit
// range raises the overflow error.
std::int32_t leadingWholeNumber(const QString& text);

// The leading number of text (leading blanks skipped), 0 when there is none,
// not rounded: how a session number or a tag's year is read.
double leadingNumber(const QString& text);

} // namespace fyear
