// Tilde escapes of the data string and ECI codeword groups.
#include "pdf417/escapes.h"

#include <algorithm>

#include "pdf417/ascii.h"
#include "pdf417/barcode.h"
#include "pdf417/limits.h"

namespace pdf417 {
namespace {

// The largest number whose two digits both stay below 900: 810899 / 900 - 1 = 899 and 810899 % 900
// = 899.
constexpr std::uint32_t kEciMaxTwoCodewords = 810899;
constexpr std::size_t kEciDigits = 6;

constexpr Escape Literal(char c) {
  return {EscapeKind::kCharacter, 1, static_cast<std::uint8_t>(c)};
}
constexpr Escape Byte(std::uint8_t byte, std::uint8_t length) {
  return {EscapeKind::kByte, length, byte};
}

}  // namespace

// The caller must keep k below data.size(), because data[k] is read before any length check. A
// malformed or cut-off escape yields only the tilde, with length 1, so the characters after it are
// read again as data: "~712" gives '~', '7', '1', '2'.
Escape ReadTildeEscape(std::string_view data, std::size_t k) {
  const std::size_t length = data.size();
  const char c = data[k];
  if (c != '~' || k + 1 >= length) return Literal(c);
  switch (data[k + 1]) {
    case '3':
      if (k == 0) return {EscapeKind::kReaderInit, 2, 0};
      break;  // away from the start the tilde is literal
    case '7':
      // The last digit sits at k + 7, so "~7000026" (length 8, k = 0) just fits.
      if (k + 1 + kEciDigits < length) {
        std::uint32_t n = 0;
        for (std::size_t i = k + 2; i < k + 2 + kEciDigits; ++i) {
          if (!IsAsciiDigit(data[i])) return Literal(c);
          n = n * 10 + static_cast<std::uint32_t>(data[i] - '0');
        }
        return {EscapeKind::kEci, 2 + kEciDigits, n};
      }
      break;
    case 'N':
      return Byte('\n', 2);
    case 'R':
      return Byte('\r', 2);
    case 'T':
      return Byte('\t', 2);
    case 'X':
    case 'x':
      if (k + 3 < length) {
        const int hi = HexDigitValue(data[k + 2]);
        const int lo = HexDigitValue(data[k + 3]);
        // "~x41" gives 4 * 16 + 1 = 65.
        if (hi >= 0 && lo >= 0) return Byte(static_cast<std::uint8_t>(hi * 16 + lo), 4);
      }
      break;
    case '~':
      return Byte('~', 2);
    default:
      break;  // unknown letters are literal
  }
  return Literal(c);
}

std::string EciEscape(std::uint32_t eci) {
  const std::string digits = std::to_string(eci);
  // Pads to the six digits the reader requires: 26 becomes "~7000026". The min keeps the unsigned
  // subtraction from wrapping on longer numbers.
  return "~7" + std::string(kEciDigits - std::min(digits.size(), kEciDigits), '0') + digits;
}

std::string DoubleTildes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    out.push_back(ch);
    if (ch == '~') out.push_back('~');
  }
  return out;
}

// On false, out is left as it was.
bool EciCodewords(std::uint32_t n, std::vector<std::uint16_t>& out) {
  if (n < 900) {
    out.push_back(kEciCharacterSet);
    out.push_back(static_cast<std::uint16_t>(n));
  } else if (n <= kEciMaxTwoCodewords) {
    out.push_back(kEciGeneralPurpose);
    // n is at least 900 here, so the quotient less one cannot wrap: 1000 gives 926, 0, 100.
    out.push_back(static_cast<std::uint16_t>(n / 900 - 1));
    out.push_back(static_cast<std::uint16_t>(n % 900));
  } else if (n <= kMaxEci) {
    out.push_back(kEciUserDefined);
    out.push_back(static_cast<std::uint16_t>(n - (kEciMaxTwoCodewords + 1)));
  } else {
    return false;
  }
  return true;
}

void Pdf417Barcode::ParseEscapes(std::string_view data, ItemStream& out) const {
  out.clear();
  if (data.empty()) return;
  out.reserve(data.size() + 100);

  std::size_t k = 0;
  if (ReadEscape(data, 0).Kind == EscapeKind::kReaderInit) {
    out.push_back(CodewordItem::Control(kReaderInit));
    k = 2;
  }
  // The mode latch follows reader initialisation, which must stay the first item, and precedes all
  // data.
  if (compactionMode_ == 2) out.push_back(CodewordItem::Control(kLatchNumeric));
  if (compactionMode_ == 3) out.push_back(CodewordItem::Control(kLatchByte6));

  std::vector<std::uint16_t> eci;
  while (k < data.size()) {
    const Escape e = ReadEscape(data, k);
    // Each escape's length moves k on before the branch, so both paths make progress.
    k += e.Length;
    // ReadEscape gives reader initialisation only at the start, taken above.
    if (e.Kind != EscapeKind::kEci) [[likely]] {
      out.push_back(CodewordItem::Data(static_cast<std::uint8_t>(e.Value)));
      continue;
    }
    eci.clear();
    EciCodewords(e.Value, eci);  // numbers above the range are dropped
    for (std::uint16_t cw : eci) out.push_back(CodewordItem::Control(cw));
  }
}

}  // namespace pdf417
