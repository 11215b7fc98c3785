#include "render/draw.h"

#include <algorithm>
#include <cstdint>

#include "pdf417/bar_matrix.h"
#include "pdf417/limits.h"

namespace render {
namespace {

constexpr std::uint32_t kColourMask = 0xFFFFFF;
// The start pattern is one codeword wide; the rows begin right after it.
constexpr int kStartModules = pdf417::kModulesPerCodeword;

// Maps a bar given along the rows (pixels a0..a1 from the start side) and
// across them (c0..c1 from row 0's side) into picture coordinates. The sink
// is a template parameter so that the raster's painter is called directly.
template <class Sink>
class BarPainter {
 public:
  BarPainter(Sink& sink, std::int32_t orientation, std::int64_t x, std::int64_t y,
             std::int64_t symW, std::int64_t symH)
      : sink_(sink), orientation_(orientation), x_(x), y_(y), symW_(symW), symH_(symH) {}

  void Paint(std::int64_t a0, std::int64_t a1, std::int64_t c0, std::int64_t c1) const {
    if (a1 <= a0 || c1 <= c0) return;
    switch (orientation_) {
      case 0:
        Emit(x_ + a0, y_ + c0, x_ + a1, y_ + c1);
        break;
      case 90:
        Emit(x_ + c0, y_ + symH_ - a1, x_ + c1, y_ + symH_ - a0);
        break;
      case 180:
        Emit(x_ + symW_ - a1, y_ + symH_ - c1, x_ + symW_ - a0, y_ + symH_ - c0);
        break;
      case 270:
        Emit(x_ + symW_ - c1, y_ + a0, x_ + symW_ - c0, y_ + a1);
        break;
      default:
        break;
    }
  }

 private:
  void Emit(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const {
    sink_.Paint(PixelRect::FromLtrb(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                    static_cast<std::int32_t>(right),
                                    static_cast<std::int32_t>(bottom)),
                RectPaint::Bar);
  }

  Sink& sink_;
  std::int32_t orientation_;
  std::int64_t x_, y_, symW_, symH_;
};

// Paints the bars (even positions) of a fixed pattern that starts at
// `module`, across the whole box.
template <class Painter, std::size_t N>
void PaintPattern(const Painter& painter, const std::uint8_t (&widths)[N], std::int64_t module,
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

// The refusals of DrawRects, in its order.
ErrorCode Refusal(const Pdf417Barcode& barcode, const FitResult& fit) {
  if (fit.Error != pdf417::kOk) return fit.Error;
  return barcode.LastResult();
}

bool InsideRaster(const RgbRaster& raster, const PixelRect& r) {
  return raster.Allocated() && r.Left >= 0 && r.Top >= 0 && r.Left <= r.Right &&
         r.Top <= r.Bottom && r.Right <= raster.Width() && r.Bottom <= raster.Height();
}

// The raster as a drawing surface. FillRect does not clip: Draw checks the
// picture against the raster first.
class RasterSink final : public RectSink {
 public:
  RasterSink(RgbRaster& raster, const Pdf417Barcode& barcode)
      : raster_(raster),
        back_(barcode.BackColor()),
        fore_(barcode.ForeColor()),
        // The raster's initial content is its Background already.
        paintBackground_((back_ & kColourMask) != (raster.Background() & kColourMask)) {}

  void Paint(const PixelRect& r, RectPaint paint) override {
    if (paint == RectPaint::Background && !paintBackground_) return;
    raster_.FillRect(r.Left, r.Top, r.Width(), r.Height(),
                     paint == RectPaint::Bar ? fore_ : back_);
  }

 private:
  RgbRaster& raster_;
  std::uint32_t back_;
  std::uint32_t fore_;
  bool paintBackground_;
};

// DrawRects for any sink with the same Paint.
template <class Sink>
ErrorCode DrawInto(const Pdf417Barcode& barcode, const PixelRect& picture, Sink& sink) {
  const FitResult fit = FitSymbol(barcode, picture);
  if (ErrorCode e = Refusal(barcode, fit)) return e;

  sink.Paint(picture, RectPaint::Background);

  const std::int64_t mw = fit.ModuleWidth;
  const std::int64_t rh = fit.RowHeight;
  const PixelSize sym = SymbolPixelSize(barcode, mw, rh);
  const std::int64_t x =
      fit.Inner.Left + AlignOffset(barcode.AlignH(), fit.Inner.Width(), sym.Width);
  const std::int64_t y =
      fit.Inner.Top + AlignOffset(barcode.AlignV(), fit.Inner.Height(), sym.Height);
  const std::int32_t orientation = barcode.Orientation();
  const BarPainter<Sink> painter(sink, orientation, x, y, sym.Width, sym.Height);
  const bool horizontal = orientation == 0 || orientation == 180;
  const std::int64_t acrossExtent = horizontal ? sym.Height : sym.Width;

  // Start pattern, left row indicator, the data columns and (unless compact)
  // the right row indicator come before the stop pattern.
  const bool compact = barcode.CompactPDF();
  const std::int64_t stopModule =
      pdf417::kModulesPerCodeword * (barcode.UsedColumns() + (compact ? 2 : 3));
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

}  // namespace

ErrorCode DrawRects(const Pdf417Barcode& barcode, const PixelRect& picture, RectSink& sink) {
  return DrawInto(barcode, picture, sink);
}

ErrorCode Draw(const Pdf417Barcode& barcode, RgbRaster& raster, const PixelRect& picture) {
  if (ErrorCode e = Refusal(barcode, FitSymbol(barcode, picture))) return e;
  if (!InsideRaster(raster, picture)) return pdf417::kInvalidArgument;
  RasterSink sink(raster, barcode);
  return DrawInto(barcode, picture, sink);
}

}  // namespace render
