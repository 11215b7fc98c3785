#include "render/png_row_filter.h"

#include <cstring>

namespace render {
namespace {

// A residual byte as libpng weighs it: values of 128 and more are negative,
// so the weight is the magnitude of the byte read as signed.
inline std::size_t Weight(unsigned v) {
  const int s = static_cast<std::int8_t>(static_cast<std::uint8_t>(v));
  return static_cast<std::size_t>(s < 0 ? -s : s);
}

// The Paeth predictor, without branches: its choices follow the picture and
// would be mispredicted.
inline unsigned Paeth(unsigned a, unsigned b, unsigned c) {
  const int p = static_cast<int>(b) - static_cast<int>(c);
  const int q = static_cast<int>(a) - static_cast<int>(c);
  const int pa = p < 0 ? -p : p;
  const int pb = q < 0 ? -q : q;
  const int pc = p + q < 0 ? -(p + q) : p + q;
  const unsigned bc = pb <= pc ? b : c;
  return ((pa <= pb) & (pa <= pc)) ? a : bc;
}

// GCC's -O2 vectorises only loops that need no run-time checks; this loop
// is worth them (about twice as fast). Clang's -O2 vectorises it as is.
#if defined(__GNUC__) && !defined(__clang__)
#define PDF417_VECTORISE __attribute__((optimize("vect-cost-model=cheap")))
#else
#define PDF417_VECTORISE
#endif

constexpr int kFilterMask[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                PNG_FILTER_PAETH};

}  // namespace

PDF417_VECTORISE RowFilter MinimumSumFilter(const std::uint8_t* row, const std::uint8_t* prior,
                                            std::size_t bytes, std::size_t bpp) {
  std::size_t none = 0, sub = 0, up = 0, average = 0, paeth = 0;
  const std::size_t head = bpp < bytes ? bpp : bytes;
  for (std::size_t i = 0; i < head; ++i) {
    const unsigned x = row[i], b = prior[i];
    none += Weight(x);
    sub += Weight(x);
    up += Weight(x - b);
    average += Weight(x - (b >> 1));
    paeth += Weight(x - b);
  }
  for (std::size_t i = head; i < bytes; ++i) {
    const unsigned x = row[i], a = row[i - bpp], b = prior[i], c = prior[i - bpp];
    none += Weight(x);
    sub += Weight(x - a);
    up += Weight(x - b);
    average += Weight(x - ((a + b) >> 1));
    paeth += Weight(x - Paeth(a, b, c));
  }
  RowFilter best = kFilterNone;
  std::size_t least = none;
  if (sub < least) least = sub, best = kFilterSub;
  if (up < least) least = up, best = kFilterUp;
  if (average < least) least = average, best = kFilterAverage;
  if (paeth < least) best = kFilterPaeth;
  return best;
}

void WriteRowsAdaptive(png_structp png, png_bytepp rows, png_uint_32 width, png_uint_32 height,
                       std::size_t bytesPerPixel) {
  // libpng drops filters for pictures one pixel wide or high; leave those,
  // and the first row (whose prior row is zeros), to libpng itself. Writing
  // the first row with all filters enabled also makes libpng keep the prior
  // row that Up, Average and Paeth need later.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  if (width < 2 || height < 2) {
    for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, rows[y]);
    return;
  }
  const std::size_t bytes = std::size_t{width} * bytesPerPixel;
  png_write_row(png, rows[0]);
  for (png_uint_32 y = 1; y < height; ++y) {
    RowFilter filter;
    if (std::memcmp(rows[y], rows[y - 1], bytes) == 0) {
      // Up leaves only zeros, a sum nothing beats; None and Sub tie with it
      // (and win, being earlier) only when the row is all zero bytes.
      const bool zero = rows[y][0] == 0 && std::memcmp(rows[y], rows[y] + 1, bytes - 1) == 0;
      filter = zero ? kFilterNone : kFilterUp;
    } else {
      filter = MinimumSumFilter(rows[y], rows[y - 1], bytes, bytesPerPixel);
    }
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilterMask[filter]);
    png_write_row(png, rows[y]);
  }
}

}  // namespace render
