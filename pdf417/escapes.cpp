// Tilde escapes of the data string and ECI codeword groups.
#include "pdf417/escapes.h"

#include <string_view>

#include "pdf417/barcode.h"

namespace pdf417 {
namespace {

constexpr std::uint32_t kEciMaxTwoCodewords = 810899;
constexpr std::uint32_t kEciMaxUserDefined = 811799;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// -1 for a character that is not a hexadecimal digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool EciCodewords(std::uint32_t n, std::vector<std::uint16_t>& out) {
  if (n < 900) {
    out.push_back(kEciCharacterSet);
    out.push_back(static_cast<std::uint16_t>(n));
  } else if (n <= kEciMaxTwoCodewords) {
    out.push_back(kEciGeneralPurpose);
    out.push_back(static_cast<std::uint16_t>(n / 900 - 1));
    out.push_back(static_cast<std::uint16_t>(n % 900));
  } else if (n <= kEciMaxUserDefined) {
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

  const std::size_t length = data.size();
  std::size_t k = 0;
  const bool readerInit = length >= 2 && data[0] == '~' && data[1] == '3';
  if (readerInit) {
    out.push_back(CodewordItem::Control(kReaderInit));
    k = 2;
  }
  if (compactionMode_ == 2) out.push_back(CodewordItem::Control(kLatchNumeric));
  if (compactionMode_ == 3) out.push_back(CodewordItem::Control(kLatchByte6));

  std::vector<std::uint16_t> eci;
  while (k < length) {
    const char c = data[k];
    if (c == '~' && k + 1 < length) {
      const char next = data[k + 1];
      switch (next) {
        case '7':
          if (k + 7 < length) {
            std::uint32_t n = 0;
            bool digits = true;
            for (std::size_t i = k + 2; i <= k + 7; ++i) {
              if (!IsAsciiDigit(data[i])) {
                digits = false;
                break;
              }
              n = n * 10 + static_cast<std::uint32_t>(data[i] - '0');
            }
            if (digits) {
              eci.clear();
              EciCodewords(n, eci);  // numbers above the range are dropped
              for (std::uint16_t cw : eci) out.push_back(CodewordItem::Control(cw));
              k += 8;
              continue;
            }
          }
          break;
        case 'N':
          out.push_back(CodewordItem::Data('\n'));
          k += 2;
          continue;
        case 'R':
          out.push_back(CodewordItem::Data('\r'));
          k += 2;
          continue;
        case 'T':
          out.push_back(CodewordItem::Data('\t'));
          k += 2;
          continue;
        case 'X':
        case 'x':
          if (k + 3 < length) {
            const int hi = HexValue(data[k + 2]);
            const int lo = HexValue(data[k + 3]);
            if (hi >= 0 && lo >= 0) {
              out.push_back(CodewordItem::Data(static_cast<std::uint8_t>(hi * 16 + lo)));
              k += 4;
              continue;
            }
          }
          break;
        case '~':
          out.push_back(CodewordItem::Data('~'));
          k += 2;
          continue;
        default:
          break;  // ~3 away from the start and unknown letters are literal
      }
    }
    out.push_back(CodewordItem::Data(static_cast<std::uint8_t>(c)));
    ++k;
  }
}

}  // namespace pdf417
