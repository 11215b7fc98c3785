// Powers of ten in base 900, built at compile time for numeric compaction.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pdf417 {

inline constexpr std::size_t kPowersOfTenRows = 46;  // 10^0 .. 10^45
inline constexpr std::size_t kBase900Digits = 16;    // 900^16 > 10^45

struct PowersOfTenTable {
  // row[r] is 10^r in base 900, most significant digit first.
  std::int32_t row[kPowersOfTenRows][kBase900Digits];
};

constexpr PowersOfTenTable MakePowersOfTen() {
  PowersOfTenTable t{};
  constexpr std::size_t last = kBase900Digits - 1;
  t.row[0][last] = 1;
  for (std::size_t r = 1; r < kPowersOfTenRows; ++r) {
    for (std::size_t i = 0; i < kBase900Digits; ++i) t.row[r][i] = 10 * t.row[r - 1][i];
    // The carry comes from the unreduced product below alone: 10*d mod 900
    // is at most 890 and a carry at most 9, so no second carry arises.
    for (std::size_t i = 0; i < last; ++i) t.row[r][i] += (10 * t.row[r - 1][i + 1]) / 900;
    for (std::size_t i = 0; i < kBase900Digits; ++i) t.row[r][i] %= 900;
  }
  return t;
}

inline constexpr PowersOfTenTable kPowersOfTen = MakePowersOfTen();

}  // namespace pdf417
