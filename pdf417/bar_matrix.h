// The laid-out symbol: per row the element widths (bar first) of the left row
// indicator, the data codewords and, unless compact, the right row indicator.
// Start and stop patterns are not stored; the drawing adds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pdf417 {

inline constexpr std::uint8_t kStartPattern[8] = {8, 1, 1, 1, 1, 1, 1, 3};
inline constexpr std::uint8_t kStopPattern[9] = {7, 1, 1, 3, 1, 1, 1, 2, 1};

class BarMatrix {
 public:
  BarMatrix() = default;
  BarMatrix(const BarMatrix&) = delete;
  BarMatrix& operator=(const BarMatrix&) = delete;

  // Lays out the first columns x rows codewords of the stream, row r in
  // cluster index r mod 3, with one allocation of RowCount x RowLength bytes.
  // rows 0 builds a matrix without rows and succeeds (a CompactPDF switch
  // before any encode). Returns false, leaving the matrix empty, when:
  //  - the width array cannot be allocated;
  //  - the stream holds fewer than columns x rows codewords (a CompactPDF
  //    switch after a failed encode): Build never reads beyond the stream;
  //  - the grid is not a PDF417 grid (columns outside 1..30, rows outside
  //    3..90, ecLevel above 8) or a codeword exceeds 928, since the row
  //    indicators and the symbol table would then be read out of range.
  bool Build(std::uint8_t columns, std::uint8_t rows, bool compact, std::uint8_t ecLevel,
             const std::vector<std::uint16_t>& codewords);

  // Indicator codeword of a row; cluster is the cluster index r mod 3 (0..2).
  std::uint16_t LeftRowIndicator(int cluster, int row) const;
  std::uint16_t RightRowIndicator(int cluster, int row) const;

  // Width in modules of element `pos` (0..RowLength-1) of row `row`.
  std::uint8_t ElementWidth(int row, int pos) const {
    return widths_[static_cast<std::size_t>(row) * rowLength_ + static_cast<std::size_t>(pos)];
  }
  // Element widths of one row, RowLength() entries.
  const std::uint8_t* RowWidths(int row) const {
    return widths_.get() + static_cast<std::size_t>(row) * rowLength_;
  }

  // Both leave the matrix empty (no widths, RowLength and RowCount 0). The
  // widths are owned, so Clear frees them too rather than leaking them.
  void Clear();
  void Release();

  std::uint16_t RowLength() const { return rowLength_; }
  std::uint16_t RowCount() const { return rowCount_; }
  std::uint8_t Columns() const { return columns_; }
  std::uint8_t Rows() const { return rows_; }
  std::uint8_t EcLevel() const { return ecLevel_; }
  bool Empty() const { return widths_ == nullptr; }

 private:
  std::unique_ptr<std::uint8_t[]> widths_;
  std::uint16_t rowLength_ = 0;
  std::uint16_t rowCount_ = 0;
  std::uint8_t columns_ = 0;
  std::uint8_t rows_ = 0;
  std::uint8_t ecLevel_ = 0;
};

}  // namespace pdf417
