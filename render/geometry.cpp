/*
 * Computes symbol geometry in two opposite directions. GetPictureSize goes from a module width to
 * a picture: LengthToPixels makes it whole pixels, PictureSizeFromModule adds up the sides, and
 * the result is converted to the output unit. FitSymbol goes from a given picture to the module
 * width, row height and inner area that drawing uses. Both count modules with RowModules and
 * reserve two modules of quiet zone on each side, so these rules must change together. Nothing is
 * stored here; the used rows and columns come from the encoded barcode.
 */
#include "render/geometry.h"

#include <cmath>
#include <limits>

#include "pdf417/limits.h"

namespace render {
namespace {

constexpr double kInt32Max = static_cast<double>(std::numeric_limits<std::int32_t>::max());
constexpr std::int64_t kInt32MaxI = std::numeric_limits<std::int32_t>::max();

// Any orientation other than 0 and 180 counts as vertical, where rows run along the picture's
// height.
bool RowsHorizontal(const Pdf417Barcode& barcode) {
  return barcode.Orientation() == 0 || barcode.Orientation() == 180;
}

// A pixel count computed in floating point, taken only when it is a finite
// value of the int32 range (after cutting toward zero).
bool TruncToPixels(double value, std::int64_t& out) {
  const double t = std::trunc(value);
  // The range is tested before the cast below, which would be undefined for a value outside the
  // integer type.
  if (!(t >= -kInt32Max && t <= kInt32Max)) return false;  // also NaN
  out = static_cast<std::int64_t>(t);
  return true;
}

}  // namespace

int RoundHalfUp(double x) {
  if (std::isnan(x)) return 0;
  const double whole = std::trunc(x);
  double result = whole;
  // 2.5 leaves 0.5 and becomes 3; -2.7 leaves -0.7 and stays -2. For an infinity the difference is
  // NaN, so it passes through unchanged and is clamped below.
  if (x - whole >= 0.5) result = whole + 1.0;
  if (result >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (result <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(result);
}

int RowModules(const Pdf417Barcode& barcode) {
  // The overhead covers the start pattern, row indicators and stop pattern. With 17 modules per
  // codeword, 3 columns give 51 + 69 = 120 modules, or 51 + 35 = 86 when compact.
  return pdf417::kModulesPerCodeword * barcode.UsedColumns() +
         (barcode.CompactPDF() ? pdf417::kCompactRowOverheadModules
                               : pdf417::kRowOverheadModules);
}

PixelSize SymbolPixelSize(const Pdf417Barcode& barcode, std::int64_t mw, std::int64_t rh) {
  const std::int64_t along = mw * RowModules(barcode);
  const std::int64_t across = rh * barcode.UsedRows();
  if (RowsHorizontal(barcode)) return {along, across};
  return {across, along};
}

PixelsResult LengthToPixels(double value, double resX, double resY, std::int32_t unit,
                            bool rowsHorizontal) {
  // A module's width is measured along the rows, so the resolution of that picture axis applies.
  const double res = rowsHorizontal ? resX : resY;
  switch (unit) {
    case static_cast<std::int32_t>(LengthUnit::Mils):
      // A mil is a thousandth of an inch: 10 mils at 300 pixels per inch give 3 pixels. A very
      // short length rounds to 0 without an error here; PictureSizeFromModule refuses it.
      return {pdf417::kOk, RoundHalfUp(value * 0.001 * res)};
    case static_cast<std::int32_t>(LengthUnit::Inches):
      return {pdf417::kOk, RoundHalfUp(value * res)};
    case static_cast<std::int32_t>(LengthUnit::Millimetres):
      return {pdf417::kOk, RoundHalfUp(value * (1 / 25.4) * res)};
    case static_cast<std::int32_t>(LengthUnit::Pixels):
      return {pdf417::kOk, RoundHalfUp(value)};
    default:
      return {pdf417::kInvalidArgument, 0};
  }
}

SizeResult PictureSizeFromModule(const Pdf417Barcode& barcode, std::int32_t mw, double resX,
                                 double resY) {
  const SizeResult invalid{pdf417::kInvalidArgument, 0, 0};
  if (mw == 0 || resX == 0 || resY == 0) return invalid;
  // A ratio of 0 means filling the picture's height, but no picture exists yet, so 3 is used
  // instead.
  const double ratio = barcode.Y2XRatio() == 0 ? 3.0 : barcode.Y2XRatio();
  const double k = resY / resX;
  const bool horizontal = RowsHorizontal(barcode);

  // The row height runs across the rows; so does the quiet zone on that
  // axis, and both get the same conversion.
  const double across = horizontal ? mw * k : mw / k;
  // The module is cut to whole pixels before the ratio is applied. With mw 3, resX 200, resY 300
  // and horizontal rows, across is 4.5, acrossModule 4, and a ratio of 3 gives rows of 12 pixels,
  // not 13.
  std::int64_t acrossModule = 0;
  std::int64_t rh = 0;
  if (!TruncToPixels(across, acrossModule) ||
      !TruncToPixels(ratio * static_cast<double>(acrossModule), rh))
    return invalid;
  // A row height that cuts to nothing would give a picture without bars.
  if (rh <= 0) return invalid;

  PixelSize size = SymbolPixelSize(barcode, mw, rh);
  if (barcode.QuietZone()) {
    std::int64_t acrossQuiet = 0;
    // This uses the uncut module size, so 4.5 gives 18 pixels of quiet zone rather than 16.
    if (!TruncToPixels(4.0 * across, acrossQuiet)) return invalid;
    const std::int64_t alongQuiet = 4 * static_cast<std::int64_t>(mw);
    if (horizontal) {
      size.Width += alongQuiet;
      size.Height += acrossQuiet;
    } else {
      size.Width += acrossQuiet;
      size.Height += alongQuiet;
    }
  }
  // Also catches a negative mw, which can get this far when the ratio is negative too.
  if (size.Width <= 0 || size.Height <= 0 || size.Width > kInt32MaxI || size.Height > kInt32MaxI)
    return invalid;
  return {pdf417::kOk, size.Width, size.Height};
}

PictureSize GetPictureSize(const Pdf417Barcode& barcode, double moduleWidth, double resX,
                           double resY, std::int32_t moduleUnit, std::int32_t outputUnit) {
  const PixelsResult mw =
      LengthToPixels(moduleWidth, resX, resY, moduleUnit, RowsHorizontal(barcode));
  if (mw.Error != pdf417::kOk) return {mw.Error, 0, 0};
  const SizeResult px = PictureSizeFromModule(barcode, mw.Pixels, resX, resY);
  if (px.Error != pdf417::kOk) return {px.Error, 0, 0};
  if (px.Width <= 0 || px.Height <= 0) return {pdf417::kInvalidArgument, 0, 0};

  // Dividing pixels by the resolution gives inches, which the other units scale: 600 pixels at 300
  // are 2 inches, 2000 mils or 50.8 mm. Zero resolutions were refused above.
  const double w = static_cast<double>(px.Width);
  const double h = static_cast<double>(px.Height);
  switch (outputUnit) {
    case static_cast<std::int32_t>(LengthUnit::Pixels):
      return {pdf417::kOk, w, h};
    case static_cast<std::int32_t>(LengthUnit::Inches):
      return {pdf417::kOk, w / resX, h / resY};
    case static_cast<std::int32_t>(LengthUnit::Mils):
      return {pdf417::kOk, w / resX * 1000, h / resY * 1000};
    case static_cast<std::int32_t>(LengthUnit::Millimetres):
      return {pdf417::kOk, w / resX * 25.4, h / resY * 25.4};
    default:
      return {pdf417::kInvalidArgument, 0, 0};
  }
}

FitResult FitSymbol(const Pdf417Barcode& barcode, const PixelRect& picture) {
  FitResult result;
  const int columns = barcode.UsedColumns();
  const int rows = barcode.UsedRows();
  // These checks come first because the divisions below rely on a positive module count and row
  // count.
  if (columns < pdf417::kMinColumns || columns > pdf417::kMaxColumns)
    return {pdf417::kColumnsOutOfRange, 0, 0, {}};
  if (rows < pdf417::kMinRows || rows > pdf417::kMaxRows)
    return {pdf417::kRowsOutOfRange, 0, 0, {}};

  // Widened before subtracting, since the difference of two 32-bit edges can overflow 32 bits.
  const std::int64_t width = std::int64_t{picture.Right} - picture.Left;
  const std::int64_t height = std::int64_t{picture.Bottom} - picture.Top;
  const bool horizontal = RowsHorizontal(barcode);
  const std::int64_t along = horizontal ? width : height;
  const std::int64_t across = horizontal ? height : width;

  const bool quiet = barcode.QuietZone();
  const std::int64_t n = RowModules(barcode) + (quiet ? 4 : 0);
  // Whole modules only: 250 pixels for 124 modules give 2, and the 2 pixels left over go to
  // alignment. A reversed or empty picture ends below 1 and is refused.
  const std::int64_t mw = along / n;
  if (mw < 1) return {pdf417::kColumnsTooLarge, 0, 0, {}};
  const std::int64_t q = quiet ? 2 * mw : 0;
  // Can be negative in a flat picture; the row height test below then refuses it.
  const std::int64_t room = across - 2 * q;

  std::int64_t rh = 0;
  const double ratio = barcode.Y2XRatio();
  if (ratio != 0) {
    // Cut toward zero: a module of 2 pixels with ratio 2.8 gives rows of 5.
    const double r = std::trunc(static_cast<double>(mw) * ratio);
    // NaN fails the first test; anything above the int32 range cannot fit
    // three rows into a picture whose sides are int32 differences.
    if (!(r >= 1) || r > kInt32Max) return {pdf417::kRowsTooLarge, 0, 0, {}};
    rh = static_cast<std::int64_t>(r);
  } else {
    // Equal whole-pixel rows: 100 pixels for 7 rows give 14 each, with 2 left over.
    rh = room / rows;
  }
  // Rows of no height would be a picture without a symbol.
  if (rh < 1 || room - rows * rh < 0) return {pdf417::kRowsTooLarge, 0, 0, {}};

  result.ModuleWidth = static_cast<std::int32_t>(mw);
  result.RowHeight = static_cast<std::int32_t>(rh);
  result.Inner = picture;
  if (quiet) {
    const auto inset = static_cast<std::int32_t>(2 * mw);
    // Negative amounts shrink the rectangle on all four sides. Leftover pixels stay inside Inner,
    // where drawing aligns the symbol.
    result.Inner.Inflate(-inset, -inset);
  }
  return result;
}

}  // namespace render
