/*
 * Turns parameter text into integers, doubles and colours, with no error report: parsing stops at
 * the first character that does not fit, and the value so far is the result. Text must be non-null
 * and end in a zero byte.
 */
#include "cgi/conversions.h"

#include <cstdlib>
#include <limits>

#include "pdf417/ascii.h"
#include "render/colour.h"

namespace cgi {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int64_t AtoiSaturating64(const char* text) {
  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Accumulate toward the sign so that the most negative value is reachable.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  for (; pdf417::IsAsciiDigit(*p); ++p) {
    const int digit = *p - '0';
    if (negative) {
      // Tests before multiplying, since signed overflow is undefined. At -922337203685477580 a
      // next digit 8 still fits and gives exactly kMin, while 9 saturates.
      if (value < (kMin + digit) / 10) return kMin;
      value = value * 10 - digit;
    } else {
      if (value > (kMax - digit) / 10) return kMax;
      value = value * 10 + digit;
    }
  }
  return value;
}

std::int32_t AtoiSaturating(const char* text) {
  const std::int64_t v = AtoiSaturating64(text);
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// Overflow gives an infinity, not a saturated maximum.
double Atof(const char* text) { return std::strtod(text, nullptr); }

std::uint32_t ParseColour(const char* text) {
  std::uint32_t rgb = 0;
  for (const char* p = text; pdf417::IsHexDigit(*p); ++p) {
    // Short forms are not expanded: "F00" is 0x000F00, a dark green.
    rgb = (rgb << 4) | static_cast<std::uint32_t>(pdf417::HexDigitValue(*p));
  }
  return render::ColourFromRgb(rgb);
}

}  // namespace cgi
