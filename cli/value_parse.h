// Strict conversions of option values: the whole text must be the number,
// so that a typing error is reported instead of read as something else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

namespace cli {

// Decimal integer with an optional leading minus; nullopt for anything else
// (blanks, a plus sign, trailing characters, a value outside 32 bits).
std::optional<std::int64_t> ParseInteger(std::string_view text);

// Finite decimal number ("2.5", "4", "1e1"); nullopt for anything else.
std::optional<double> ParseNumber(std::string_view text);

// Exactly six hexadecimal digits RRGGBB; returns the colour with red in the
// low byte (0x00BBGGRR), as the barcode object and the raster take it.
std::optional<std::uint32_t> ParseColour(std::string_view text);

// 1 to `maxDigits` (at most 19) decimal digits and nothing else: no sign,
// no blanks.
std::optional<std::uint64_t> ParseDigits(std::string_view text, std::size_t maxDigits);

// Seconds since 1970 as SOURCE_DATE_EPOCH gives them: decimal digits, up to
// the end of the year 9999 (the last a PNG time stamp can show).
std::optional<std::time_t> ParseEpochSeconds(std::string_view text);

}  // namespace cli
