#include "pdf417/error_correction.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "pdf417/barcode.h"
#include "pdf417/generator_coefficients.h"

namespace pdf417 {

namespace {
// One more than the grid can hold: a count the capacity check always rejects.
constexpr int kRejectedCount = kMaxSymbolCodewords + 1;
}  // namespace

int RecommendedEcLevel(int dataCount) {
  if (dataCount <= 40) return 2;
  if (dataCount <= 166) return 3;
  if (dataCount <= 320) return 4;
  return 5;
}

// Applies the EC level (9 = automatic) for dataCount; sets UsedEcLevel and
// returns the number of EC codewords.
int Pdf417Barcode::SelectErrorCorrection(int dataCount) {
  int level = errorCorrectionLevel_;
  if (level == kAutomaticEcLevel) level = RecommendedEcLevel(dataCount);
  usedEcLevel_ = level;
  // The front end only passes 0..9; anything else must not reach the shift.
  if (level < 0 || level > kMaxEcLevel) return kRejectedCount;
  return EcCodewordCount(level);
}

void AppendReedSolomon(std::vector<std::uint16_t>& codewords, int n, int k) {
  const std::span<const std::uint16_t> row = GeneratorCoefficients(k);
  if (row.empty()) return;
  const std::size_t count =
      std::min(codewords.size(), static_cast<std::size_t>(std::max(n, 0)));
  const std::size_t ks = static_cast<std::size_t>(k);

  // a[i] is the coefficient of x^i (the row is stored highest first).
  std::array<std::uint32_t, kMaxEcCodewords> a{};
  for (std::size_t i = 0; i < ks; ++i) a[i] = row[ks - 1 - i];

  // The registers E_0..E_(k-1) shift by one place per data codeword; two
  // buffers in turn keep each step a plain forward loop. A register is left
  // unreduced: adding 929^2 before subtracting t * a_i (at most 928^2) keeps
  // it non-negative and congruent, and a value picks up one such term per
  // step for at most k = 512 steps before it leaves through E_(k-1), so it
  // stays below 512 * 929^2 < 2^32. Only t and the results are reduced.
  constexpr std::uint32_t kBias = kGfPrime * kGfPrime;
  static_assert(std::uint64_t{kMaxEcCodewords} * kBias < (std::uint64_t{1} << 32));
  std::array<std::uint32_t, kMaxEcCodewords> bufA{};
  std::array<std::uint32_t, kMaxEcCodewords> bufB{};
  std::uint32_t* cur = bufA.data();
  std::uint32_t* next = bufB.data();
  for (std::size_t d = 0; d < count; ++d) {
    const std::uint32_t t = (codewords[d] + cur[ks - 1]) % kGfPrime;
    next[0] = kBias - t * a[0];
    for (std::size_t i = 1; i < ks; ++i) {
      next[i] = cur[i - 1] + kBias - t * a[i];
    }
    std::swap(cur, next);
  }
  for (std::size_t i = ks; i-- > 0;) {
    codewords.push_back(static_cast<std::uint16_t>((kGfPrime - cur[i] % kGfPrime) % kGfPrime));
  }
}

}  // namespace pdf417
