/*
 * Turns option text into integers, numbers, colours and times, giving nullopt unless the whole
 * text converts. The length is bounded before the characters are read, so overlong input ends
 * early and the digit loops cannot overflow. ParseEpochSeconds builds on ParseDigits; no state is
 * kept between calls.
 */
#include "cli/value_parse.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "pdf417/ascii.h"
#include "render/colour.h"

namespace cli {

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // from_chars stops at the first character that does not fit: "12x" yields 12 with end at the x,
  // so end must be last.
  if (ec != std::errc() || end != last) return std::nullopt;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  // strtod reads hexadecimal, "inf" and "nan" too; only plain decimal is meant.
  for (char ch : text) {
    const bool ok = pdf417::IsAsciiDigit(ch) || ch == '.' || ch == '-' || ch == 'e' || ch == 'E';
    if (!ok) return std::nullopt;
  }
  // A string_view need not end in a null character, which strtod needs.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // "1-2" passes the character test but stops strtod at the minus; "1e999" is read whole but
  // becomes infinite.
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> ParseColour(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  std::uint32_t rgb = 0;
  for (char ch : text) {
    const int digit = pdf417::HexDigitValue(ch);
    if (digit < 0) return std::nullopt;
    rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
  }
  return render::ColourFromRgb(rgb);
}

std::optional<std::uint64_t> ParseDigits(std::string_view text, std::size_t maxDigits) {
  // Nineteen nines are still below 2^64, so value * 10 plus a digit cannot wrap; a larger
  // maxDigits refuses every text.
  if (text.empty() || text.size() > maxDigits || maxDigits > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char ch : text) {
    if (!pdf417::IsAsciiDigit(ch)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  return value;
}

std::optional<std::time_t> ParseEpochSeconds(std::string_view text) {
  constexpr std::uint64_t kEndOf9999 = 253402300799;
  const std::optional<std::uint64_t> seconds = ParseDigits(text, 12);
  if (!seconds || *seconds > kEndOf9999) return std::nullopt;
  return static_cast<std::time_t>(*seconds);
}

}  // namespace cli
