// PNG row filters chosen the way libpng's default adaptive filtering chooses
// them, but cheaper. A barcode picture repeats each pixel row many times, and
// for a row equal to the one above the choice is known without weighing the
// five filters, which libpng would do on every row. The file written is byte
// for byte the same.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>

namespace render {

// PNG filter types.
enum RowFilter : int {
  kFilterNone = 0,
  kFilterSub = 1,
  kFilterUp = 2,
  kFilterAverage = 3,
  kFilterPaeth = 4,
};

// The filter with the least sum of absolute residuals (bytes of 128 and more
// counted as negative), the earliest of None, Sub, Up, Average, Paeth on a
// tie. `prior` is the row above; bpp bytes per pixel.
RowFilter MinimumSumFilter(const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes,
                           std::size_t bpp);

// Writes all rows of a non-interlaced 8-bit image after png_write_info, as
// png_write_image would with libpng's default filters. May leave through
// libpng's error jump, so it keeps nothing on its frame that needs
// destroying.
void WriteRowsAdaptive(png_structp png, png_bytepp rows, png_uint_32 width, png_uint_32 height,
                       std::size_t bytesPerPixel);

}  // namespace render
