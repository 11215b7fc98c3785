// Reed-Solomon generator polynomials over GF(929), built at compile time.
//
// For k = 2, 4, ..., 512 the row holds the k non-leading coefficients of
// g_k(x) = (x - 3)(x - 3^2)...(x - 3^k) mod 929, highest first:
// a_(k-1), ..., a_1, a_0. The nine rows lie back to back in one array; the
// row for k starts at offset k - 2 (2 + 4 + ... + k/2 = k - 2).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pdf417/limits.h"

namespace pdf417 {

inline constexpr std::uint32_t kGfPrime = 929;
inline constexpr std::size_t kGeneratorTableSize = 2 * kMaxEcCodewords - 2;  // 2 + 4 + ... + 512

namespace detail {

constexpr std::array<std::uint16_t, kGeneratorTableSize> MakeGeneratorTable() {
  std::array<std::uint16_t, kGeneratorTableSize> table{};
  for (int k = 2; k <= kMaxEcCodewords; k *= 2) {
    // poly[i] is the coefficient of x^i; the product starts as 1.
    std::array<std::uint32_t, kMaxEcCodewords + 1> poly{};
    poly[0] = 1;
    std::uint32_t root = 1;
    for (int j = 1; j <= k; ++j) {
      root = root * 3 % kGfPrime;
      const std::uint32_t negRoot = kGfPrime - root;
      // Multiply by (x - root): new[i] = old[i-1] - root * old[i].
      for (int i = j; i >= 1; --i) {
        poly[i] = (poly[i - 1] + negRoot * poly[i]) % kGfPrime;
      }
      poly[0] = negRoot * poly[0] % kGfPrime;
    }
    const std::size_t offset = static_cast<std::size_t>(k - 2);
    for (int i = 0; i < k; ++i) {
      table[offset + static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(poly[k - 1 - i]);
    }
  }
  return table;
}

}  // namespace detail

inline constexpr std::array<std::uint16_t, kGeneratorTableSize> kGeneratorTable =
    detail::MakeGeneratorTable();

// The row for k EC codewords (highest coefficient first); empty unless k is
// one of 2, 4, ..., 512.
constexpr std::span<const std::uint16_t> GeneratorCoefficients(int k) {
  if (k < 2 || k > kMaxEcCodewords || (k & (k - 1)) != 0) return {};
  return std::span<const std::uint16_t>(kGeneratorTable).subspan(static_cast<std::size_t>(k - 2),
                                                                 static_cast<std::size_t>(k));
}

static_assert(GeneratorCoefficients(2)[0] == 917 && GeneratorCoefficients(2)[1] == 27);
static_assert(GeneratorCoefficients(4)[0] == 809 && GeneratorCoefficients(4)[3] == 522);

}  // namespace pdf417
