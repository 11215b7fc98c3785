// Numeric compaction: digit groups in base 900.
#include "pdf417/numeric_compaction.h"

#include <array>
#include <string_view>

#include "pdf417/ascii.h"
#include "pdf417/barcode.h"
#include "pdf417/powers_of_ten.h"

namespace pdf417 {

// 902 and base-900 groups of up to 44 digits; 6 for a run with anything but
// digits, with nothing written.
ErrorCode Pdf417Barcode::CompactNumeric(std::span<const CodewordItem> run) {
  std::size_t digits = 0;
  for (const CodewordItem& item : run) {
    if (item.IsControl()) continue;
    if (!IsAsciiDigit(static_cast<char>(item.Byte()))) return kNumericModeCharacters;
    ++digits;
  }
  if (digits == 0) return kOk;
  inInitialTextMode_ = false;
  const std::size_t before = codewords_.size();
  codewords_.push_back(kLatchNumeric);

  // Group text: a leading 1 keeps the group's leading zeros.
  std::array<char, kNumericGroupDigits + 1> group{};
  group[0] = '1';
  std::size_t len = 1;
  std::size_t left = digits;
  for (const CodewordItem& item : run) {
    if (item.IsControl()) continue;
    group[len++] = static_cast<char>(item.Byte());
    --left;
    if (len == group.size() || left == 0) {
      DigitsToBase900(std::string_view(group.data(), len), codewords_);
      len = 1;
    }
  }
  NoteRun(RunKind::kNumeric, static_cast<int>(codewords_.size() - before));
  return kOk;
}

// Appends the decimal value of `digits` (at most 46 digits) in base 900, no
// leading zero codewords. Texts longer than the table are outside the
// callers' use; only their last 46 digits are read. Characters other than
// digits count as 0.
void Pdf417Barcode::DigitsToBase900(std::string_view digits,
                                    std::vector<std::uint16_t>& out) const {
  constexpr std::size_t n = kBase900Digits;
  // Sum of digit x 10^p in unnormalised base-900 digits: at most
  // 46 * 9 * 899 per digit, well inside 32 bits; one carry pass at the end.
  std::int32_t acc[n] = {};
  const std::size_t count = digits.size() < kPowersOfTenRows ? digits.size() : kPowersOfTenRows;
  for (std::size_t p = 0; p < count; ++p) {
    const char c = digits[digits.size() - 1 - p];
    if (c < '1' || c > '9') continue;
    const std::int32_t d = c - '0';
    const std::int32_t(&row)[n] = kPowersOfTen.row[p];
    for (std::size_t i = 0; i < n; ++i) acc[i] += d * row[i];
  }
  std::int32_t carry = 0;
  for (std::size_t i = n; i-- > 0;) {
    const std::int32_t v = acc[i] + carry;
    acc[i] = v % 900;
    carry = v / 900;  // nothing is left above the top digit for 46 digits
  }
  std::size_t first = 0;
  while (first + 1 < n && acc[first] == 0) ++first;
  for (std::size_t i = first; i < n; ++i) out.push_back(static_cast<std::uint16_t>(acc[i]));
}

}  // namespace pdf417
