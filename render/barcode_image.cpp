/*
 * Carries a barcode from its settings to PNG bytes in two stages. ApplySettings loads the barcode
 * object and has it encoded; RenderPng then gets the picture rectangle from PictureRect, allocates
 * a raster of that size, draws into it and writes the file. The second stage only reads the
 * barcode, so ApplySettings must have succeeded first, with the same settings.
 */
#include "render/barcode_image.h"

#include <limits>

#include "render/draw.h"
#include "render/geometry.h"
#include "render/rgb_raster.h"

namespace render {

ErrorCode ApplySettings(const BarcodeSettings& s, Pdf417Barcode& barcode) {
  ErrorCode e = barcode.SetLocked(true);
  if (e == pdf417::kOk) e = barcode.SetDataToEncode(s.Data);
  if (e == pdf417::kOk) e = barcode.SetCompactionMode(s.CompactionMode);
  if (e == pdf417::kOk) e = barcode.SetErrorCorrectionLevel(s.ErrorCorrectionLevel);
  if (e == pdf417::kOk) e = barcode.SetDataColumns(s.DataColumns);
  if (e == pdf417::kOk) e = barcode.SetDataRows(s.DataRows);
  if (e == pdf417::kOk) e = barcode.SetCompactPDF(s.CompactPDF);
  if (e == pdf417::kOk) e = barcode.SetOrientation(s.Orientation);
  if (e == pdf417::kOk) e = barcode.SetQuietZone(s.QuietZone);
  if (e == pdf417::kOk) e = barcode.SetAlignH(s.AlignH);
  if (e == pdf417::kOk) e = barcode.SetAlignV(s.AlignV);
  if (e == pdf417::kOk) e = barcode.SetBackColor(s.BackColor);
  if (e == pdf417::kOk) e = barcode.SetForeColor(s.ForeColor);
  if (e == pdf417::kOk) e = barcode.SetY2XRatio(s.Y2XRatio);
  // Clearing Locked runs the one encode with all the new values.
  if (e == pdf417::kOk) e = barcode.SetLocked(false);
  return e;
}

namespace {

// A computed picture side as a whole pixel count, cut toward zero; false
// when it does not fit a 32-bit side.
bool ToSide(double value, std::int32_t& side) {
  // The negated test also refuses NaN. Both bounds are checked before the cast, because converting
  // an out-of-range double is undefined.
  if (!(value >= 0.0) || value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return false;
  }
  side = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

ErrorCode PictureRect(const BarcodeSettings& s, const Pdf417Barcode& barcode, PixelRect& picture) {
  std::int32_t width = s.PictureWidth;
  std::int32_t height = s.PictureHeight;
  if (!s.SizeGiven) {
    // Both units are pixels and both resolutions 1, so ModuleWidth goes in and the size comes out
    // unscaled.
    const PictureSize size =
        GetPictureSize(barcode, s.ModuleWidth, 1, 1, static_cast<std::int32_t>(LengthUnit::Pixels),
                       static_cast<std::int32_t>(LengthUnit::Pixels));
    if (size.Error != pdf417::kOk) return size.Error;
    if (!ToSide(size.Width, width) || !ToSide(size.Height, height)) return pdf417::kInvalidArgument;
  }
  picture = PixelRect::FromLtrb(0, 0, width, height);
  return pdf417::kOk;
}

ErrorCode RenderPng(const BarcodeSettings& s, const Pdf417Barcode& barcode, std::string& png,
                    std::optional<std::time_t> time) {
  PixelRect picture;
  if (ErrorCode e = PictureRect(s, barcode, picture)) return e;
  // The raster starts white, so Draw skips the background fill when BackColor is white too.
  RgbRaster raster(picture.Width(), picture.Height(), 0xFFFFFF, kDefaultCompressionLevel);
  if (!raster.Allocate()) return pdf417::kCantInitializePng;
  raster.SetTime(time);
  if (ErrorCode e = Draw(barcode, raster, picture)) return e;
  // A failed write may leave part of a file behind; cutting back to this length keeps what the
  // caller already had in png.
  const std::size_t before = png.size();
  if (!raster.WritePng(png)) {
    png.resize(before);
    return pdf417::kCantInitializePng;
  }
  return pdf417::kOk;
}

}  // namespace render
