#include "render/draw.h"

#include <algorithm>
#include <cstdint>

#include "pdf417/bar_matrix.h"

namespace render {
namespace {

constexpr std::uint32_t kColourMask = 0xFFFFFF;
constexpr int kStartModules = 17;

// Maps a bar given along the rows (pixels a0..a1 from the start side) and
// across them (c0..c1 from row 0's side) into picture coordinates.
class BarPainter {
 public:
  BarPainter(RgbRaster& raster, std::int32_t orientation, std::int64_t x, std::int64_t y,
             std::int64_t symW, std::int64_t symH, std::uint32_t colour)
      : raster_(raster),
        orientation_(orientation),
        x_(x),
        y_(y),
        symW_(symW),
        symH_(symH),
        colour_(colour) {}

  void Paint(std::int64_t a0, std::int64_t a1, std::int64_t c0, std::int64_t c1) const {
    switch (orientation_) {
      case 0:
        Fill(x_ + a0, y_ + c0, a1 - a0, c1 - c0);
        break;
      case 90:
        Fill(x_ + c0, y_ + symH_ - a1, c1 - c0, a1 - a0);
        break;
      case 180:
        Fill(x_ + symW_ - a1, y_ + symH_ - c1, a1 - a0, c1 - c0);
        break;
      case 270:
        Fill(x_ + symW_ - c1, y_ + a0, c1 - c0, a1 - a0);
        break;
      default:
        break;
    }
  }

 private:
  void Fill(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const {
    raster_.FillRect(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                     static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), colour_);
  }

  RgbRaster& raster_;
  std::int32_t orientation_;
  std::int64_t x_, y_, symW_, symH_;
  std::uint32_t colour_;
};

// Paints the bars (even positions) of a fixed pattern that starts at
// `module`, across the whole box.
template <std::size_t N>
void PaintPattern(const BarPainter& painter, const std::uint8_t (&widths)[N], std::int64_t module,
                  std::int64_t mw, std::int64_t acrossExtent) {
  std::int64_t u = module;
  for (std::size_t j = 0; j < N; ++j) {
    const std::int64_t next = u + widths[j];
    if (j % 2 == 0) painter.Paint(u * mw, next * mw, 0, acrossExtent);
    u = next;
  }
}

std::int64_t AlignOffset(std::int32_t align, std::int64_t room, std::int64_t extent) {
  switch (align) {
    case 1:
      return (room - extent) / 2;
    case 2:
      return room - extent;
    default:
      return 0;
  }
}

bool InsideRaster(const RgbRaster& raster, const PixelRect& r) {
  return raster.Allocated() && r.Left >= 0 && r.Top >= 0 && r.Left <= r.Right &&
         r.Top <= r.Bottom && r.Right <= raster.Width() && r.Bottom <= raster.Height();
}

}  // namespace

ErrorCode Draw(const Pdf417Barcode& barcode, RgbRaster& raster, const PixelRect& picture) {
  const FitResult fit = FitSymbol(barcode, picture);
  if (fit.Error != pdf417::kOk) return fit.Error;
  if (barcode.LastResult() != pdf417::kOk) return barcode.LastResult();
  // FillRect does not clip: refuse a picture that the raster cannot hold.
  if (!InsideRaster(raster, picture)) return pdf417::kInvalidArgument;

  if ((barcode.BackColor() & kColourMask) != (raster.Background() & kColourMask))
    raster.FillRect(picture.Left, picture.Top, picture.Width(), picture.Height(),
                    barcode.BackColor());

  const std::int64_t mw = fit.ModuleWidth;
  const std::int64_t rh = fit.RowHeight;
  const PixelSize sym = SymbolPixelSize(barcode, mw, rh);
  const std::int64_t x =
      fit.Inner.Left + AlignOffset(barcode.AlignH(), fit.Inner.Width(), sym.Width);
  const std::int64_t y =
      fit.Inner.Top + AlignOffset(barcode.AlignV(), fit.Inner.Height(), sym.Height);
  const std::int32_t orientation = barcode.Orientation();
  const BarPainter painter(raster, orientation, x, y, sym.Width, sym.Height, barcode.ForeColor());
  const bool horizontal = orientation == 0 || orientation == 180;
  const std::int64_t acrossExtent = horizontal ? sym.Height : sym.Width;

  const bool compact = barcode.CompactPDF();
  const std::int64_t stopModule = 17 * (barcode.UsedColumns() + (compact ? 2 : 3));
  PaintPattern(painter, pdf417::kStartPattern, 0, mw, acrossExtent);
  static constexpr std::uint8_t kCompactStop[1] = {1};
  if (compact)
    PaintPattern(painter, kCompactStop, stopModule, mw, acrossExtent);
  else
    PaintPattern(painter, pdf417::kStopPattern, stopModule, mw, acrossExtent);

  // The rows never reach past the stop pattern nor below the symbol, even if
  // the matrix does not match the used size.
  const pdf417::BarMatrix& matrix = barcode.Matrix();
  if (matrix.Empty()) return pdf417::kOk;
  const int rowCount = std::min<int>(matrix.RowCount(), barcode.UsedRows());
  const int rowLength = matrix.RowLength();
  for (int r = 0; r < rowCount; ++r) {
    const std::uint8_t* widths = matrix.RowWidths(r);
    const std::int64_t c0 = r * rh;
    std::int64_t u = kStartModules;
    for (int j = 0; j < rowLength; ++j) {
      const std::int64_t next = u + widths[j];
      if (next > stopModule) break;
      if (j % 2 == 0) painter.Paint(u * mw, next * mw, c0, c0 + rh);
      u = next;
    }
  }
  return pdf417::kOk;
}

}  // namespace render
