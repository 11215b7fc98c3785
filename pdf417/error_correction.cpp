#include "pdf417/error_correction.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "pdf417/barcode.h"
#include "pdf417/generator_coefficients.h"

namespace pdf417 {

namespace {
// One more than the grid can hold: a count the capacity check always rejects.
constexpr int kRejectedCount = 929;
}  // namespace

int RecommendedEcLevel(int dataCount) {
  if (dataCount <= 40) return 2;
  if (dataCount <= 166) return 3;
  if (dataCount <= 320) return 4;
  return 5;
}

int Pdf417Barcode::SelectErrorCorrection(int dataCount) {
  int level = errorCorrectionLevel_;
  if (level == kAutomaticEcLevel) level = RecommendedEcLevel(dataCount);
  usedEcLevel_ = level;
  // The front end only passes 0..9; anything else must not reach the shift.
  if (level < 0 || level > kMaxEcLevel) return kRejectedCount;
  return EcCodewordCount(level);
}

void AppendReedSolomon(std::vector<std::uint16_t>& codewords, int n, int k) {
  const std::span<const std::uint16_t> coeff = GeneratorCoefficients(k);
  if (coeff.empty()) return;
  const std::size_t count =
      std::min(codewords.size(), static_cast<std::size_t>(std::max(n, 0)));
  const std::size_t ks = static_cast<std::size_t>(k);

  // reg[i] is E_i; coeff[k-1-i] is a_i.
  std::array<std::uint32_t, kMaxEcCodewords> reg{};
  for (std::size_t d = 0; d < count; ++d) {
    const std::uint32_t t = (codewords[d] + reg[ks - 1]) % kGfPrime;
    for (std::size_t i = ks - 1; i >= 1; --i) {
      const std::uint32_t prod = t * coeff[ks - 1 - i] % kGfPrime;
      reg[i] = (reg[i - 1] + kGfPrime - prod) % kGfPrime;
    }
    reg[0] = (kGfPrime - t * coeff[ks - 1] % kGfPrime) % kGfPrime;
  }
  for (std::size_t i = ks; i-- > 0;) {
    codewords.push_back(static_cast<std::uint16_t>((kGfPrime - reg[i]) % kGfPrime));
  }
}

}  // namespace pdf417
