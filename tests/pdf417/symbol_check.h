// Independent checks of encoder output for the tests: evaluation of a
// codeword stream as a polynomial over GF(929), and decoding of 8 element
// widths back into a codeword through the symbol character table.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>

#include "pdf417/symbol_character_table.h"

namespace pdf417::testing {

// Value at x of the polynomial whose coefficients are `cw`, highest power first.
inline std::uint32_t EvalGf929(std::span<const std::uint16_t> cw, std::uint32_t x) {
  std::uint32_t acc = 0;
  for (std::uint16_t c : cw) acc = (acc * x + c) % 929;
  return acc;
}

// First i in 1..k for which the stream does not vanish at 3^i, or 0 when
// it vanishes at all of them.
inline int FirstNonRoot(std::span<const std::uint16_t> cw, int k) {
  std::uint32_t root = 1;
  for (int i = 1; i <= k; ++i) {
    root = root * 3 % 929;
    if (EvalGf929(cw, root) != 0) return i;
  }
  return 0;
}

using Pattern = std::array<std::uint8_t, 8>;

// Codeword of a pattern in cluster index 0..2, or -1 if it is none.
inline int DecodeCharacter(int cluster, const std::uint8_t* widths) {
  static const auto kReverse = [] {
    std::array<std::map<Pattern, int>, 3> rev;
    for (int c = 0; c < 3; ++c) {
      for (int v = 0; v < 929; ++v) {
        Pattern p;
        for (int e = 0; e < 8; ++e) p[static_cast<std::size_t>(e)] = kSymbolCharacterTable[c][v][e];
        rev[static_cast<std::size_t>(c)].emplace(p, v);
      }
    }
    return rev;
  }();
  Pattern p;
  for (int e = 0; e < 8; ++e) p[static_cast<std::size_t>(e)] = widths[e];
  const auto& m = kReverse[static_cast<std::size_t>(cluster)];
  const auto it = m.find(p);
  return it == m.end() ? -1 : it->second;
}

}  // namespace pdf417::testing
