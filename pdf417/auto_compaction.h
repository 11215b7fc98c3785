// Automatic choice of compaction mode, stretch by stretch, looking forward
// only: numeric for at least 13 digits, text for text characters, byte for
// the rest, and a 913 shift for one lone byte inside text.
// The counts start at `pos`, walk to the end and pass over control items
// (a control item is neither counted nor ends a count).
#pragma once

#include <cstddef>

#include "pdf417/codeword_item.h"

namespace pdf417 {

// Digits needed for a numeric run.
inline constexpr std::size_t kMinNumericRun = 13;

// Data items that are digits, up to the first non-digit.
std::size_t CountDigits(const ItemStream& items, std::size_t pos);
// Text characters up to the first non-text byte; a stretch of 13 digits
// ends the run just before it.
std::size_t CountTextRun(const ItemStream& items, std::size_t pos);
// Non-text bytes met before the fifth text character (text characters are
// counted without reset).
std::size_t CountByteRun(const ItemStream& items, std::size_t pos);

}  // namespace pdf417
