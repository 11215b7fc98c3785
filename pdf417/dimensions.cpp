// Choice of the symbol grid (data columns x rows) for n codewords.
#include <cstdint>

#include "pdf417/barcode.h"
#include "pdf417/limits.h"

namespace pdf417 {

namespace {

// Ceiling of n / d for d > 0, at 64-bit width so no int32 input overflows.
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) {
  const std::int64_t q = n / d;
  return (n % d > 0) ? q + 1 : q;
}
}  // namespace

// Chooses UsedColumns and UsedRows for n codewords (codes 8 to 12).
ErrorCode Pdf417Barcode::ChooseDimensions(int n) {
  const std::int64_t c = dataColumns_;
  const std::int64_t r = dataRows_;
  const std::int64_t need = n;

  if (c < 0 || c > kMaxColumns) return kColumnsOutOfRange;
  if (r != 0 && (r < kMinRows || r > kMaxRows)) return kRowsOutOfRange;
  if (c == 0 && r == 0) return kColumnsAndRowsNull;

  std::int64_t columns = c;
  std::int64_t rows = r;
  if (r == 0) {
    rows = CeilDiv(need, c);
  } else if (c == 0) {
    columns = CeilDiv(need, r);
  } else if (c * r < need) {
    return kGridTooSmall;
  }

  if (rows < kMinRows) rows = kMinRows;
  if (columns < kMinColumns || columns > kMaxColumns || rows > kMaxRows) return kDataTooLarge;

  usedColumns_ = static_cast<std::uint8_t>(columns);
  usedRows_ = static_cast<std::uint8_t>(rows);
  return kOk;
}

}  // namespace pdf417
