/*
 * Turns a codeword stream into rows of element widths and owns the array that holds them. Build
 * empties the matrix, checks the grid and codewords, allocates once, then copies one table entry
 * per symbol character, row by row. The row indicators are computed from the stored grid size and
 * level, so those fields are set before the first row is filled. A failed Build leaves the matrix
 * empty.
 */
#include "pdf417/bar_matrix.h"

#include <cstring>
#include <new>

#include "pdf417/limits.h"
#include "pdf417/symbol_character_table.h"

namespace pdf417 {

namespace {
// Four bars and four spaces, one width each.
constexpr std::size_t kWidthsPerCharacter = 8;
// Row r is drawn in cluster r mod 3; each group of three rows takes the next
// 30 indicator values.
constexpr int kClusters = 3;
constexpr int kIndicatorGroupStep = 30;
}  // namespace

// Over three rows the indicators tell a reader the row count, level and column count. With 10
// rows, 4 columns and level 2, row 4 (cluster 1) gives 30 + 3 * 2 + 9 % 3 = 36.
std::uint16_t BarMatrix::LeftRowIndicator(int cluster, int row) const {
  const int x = kIndicatorGroupStep * (row / kClusters);
  switch (cluster) {
    case 0: return static_cast<std::uint16_t>(x + (rows_ - 1) / kClusters);
    case 1: return static_cast<std::uint16_t>(x + kClusters * ecLevel_ + (rows_ - 1) % kClusters);
    default: return static_cast<std::uint16_t>(x + columns_ - 1);
  }
}

// The same three values in another order, so both ends of a row differ in what they tell: row 4 of
// that symbol gives 30 + 9 / 3 = 33 here.
std::uint16_t BarMatrix::RightRowIndicator(int cluster, int row) const {
  const int x = kIndicatorGroupStep * (row / kClusters);
  switch (cluster) {
    case 0: return static_cast<std::uint16_t>(x + columns_ - 1);
    case 1: return static_cast<std::uint16_t>(x + (rows_ - 1) / kClusters);
    default: return static_cast<std::uint16_t>(x + kClusters * ecLevel_ + (rows_ - 1) % kClusters);
  }
}

bool BarMatrix::Build(std::uint8_t columns, std::uint8_t rows, bool compact, std::uint8_t ecLevel,
                      const std::vector<std::uint16_t>& codewords) {
  Release();
  // No rows to lay out (nothing encoded yet): an empty but valid result.
  if (rows == 0) return true;
  const std::size_t cells = static_cast<std::size_t>(columns) * rows;
  if (columns < kMinColumns || columns > kMaxColumns || rows < kMinRows || rows > kMaxRows ||
      ecLevel > kMaxEcLevel || codewords.size() < cells) {
    return false;
  }
  for (std::size_t i = 0; i < cells; ++i) {
    if (codewords[i] > kMaxCodewordValue) return false;
  }

  const std::size_t characters = static_cast<std::size_t>(columns) + (compact ? 1 : 2);
  const std::size_t rowLength = kWidthsPerCharacter * characters;
  // At most 8 * 32 * 90 = 23040 bytes; nothrow turns a failed allocation into a false return.
  std::uint8_t* widths = new (std::nothrow) std::uint8_t[rowLength * rows];
  if (widths == nullptr) return false;
  widths_.reset(widths);
  rowLength_ = static_cast<std::uint16_t>(rowLength);
  rowCount_ = rows;
  columns_ = columns;
  rows_ = rows;
  ecLevel_ = ecLevel;

  std::uint8_t* out = widths;
  const std::uint16_t* cw = codewords.data();
  for (int r = 0; r < rows; ++r) {
    const int c = r % kClusters;
    const auto& cluster = kSymbolCharacterTable[c];
    std::memcpy(out, cluster[LeftRowIndicator(c, r)], kWidthsPerCharacter);
    out += kWidthsPerCharacter;
    for (int col = 0; col < columns; ++col) {
      // cw runs on from row to row, so row r starts at codeword r * columns.
      std::memcpy(out, cluster[*cw++], kWidthsPerCharacter);
      out += kWidthsPerCharacter;
    }
    if (!compact) {
      std::memcpy(out, cluster[RightRowIndicator(c, r)], kWidthsPerCharacter);
      out += kWidthsPerCharacter;
    }
  }
  return true;
}

void BarMatrix::Clear() { Release(); }

// Pointers handed out by RowWidths are dead after this, and so after every Build.
void BarMatrix::Release() {
  widths_.reset();
  rowLength_ = 0;
  rowCount_ = 0;
  columns_ = 0;
  rows_ = 0;
  ecLevel_ = 0;
}

}  // namespace pdf417
