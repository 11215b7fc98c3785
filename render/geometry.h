// Pixel geometry of an encoded symbol: picture size for a module width, and
// module width, row height and inner area for a given picture.
#pragma once

#include <cstdint>

#include "pdf417/barcode.h"
#include "pdf417/error_code.h"

namespace render {

using pdf417::ErrorCode;
using pdf417::Pdf417Barcode;

// A picture rectangle; Right and Bottom are exclusive.
struct PixelRect {
  std::int32_t Left = 0;
  std::int32_t Right = 0;
  std::int32_t Top = 0;
  std::int32_t Bottom = 0;

  static PixelRect FromLtrb(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom) {
    return PixelRect{left, right, top, bottom};
  }
  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  void Inflate(std::int32_t dx, std::int32_t dy) {
    Left -= dx;
    Right += dx;
    Top -= dy;
    Bottom += dy;
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

enum class LengthUnit : std::int32_t { Mils = 0, Inches = 1, Millimetres = 2, Pixels = 3 };

// Integer part, plus one when the fractional part (with the sign of x) is 0.5
// or more; negative values are cut toward zero. Values beyond the int range
// saturate at its ends; NaN gives 0.
int RoundHalfUp(double x);

// Modules of one row, start and stop patterns included.
int RowModules(const Pdf417Barcode& barcode);

struct PixelSize {
  std::int64_t Width = 0;
  std::int64_t Height = 0;
};
// Symbol size without quiet zones, in picture axes: mw * RowModules along
// the rows, rh * UsedRows across them.
PixelSize SymbolPixelSize(const Pdf417Barcode& barcode, std::int64_t mw, std::int64_t rh);

struct PixelsResult {
  ErrorCode Error = pdf417::kOk;
  std::int32_t Pixels = 0;
};
// A length in `unit` (LengthUnit) to pixels, at resX when rowsHorizontal is
// set, else at resY. An unknown unit gives 1.
PixelsResult LengthToPixels(double value, double resX, double resY, std::int32_t unit,
                            bool rowsHorizontal);

struct SizeResult {
  ErrorCode Error = pdf417::kOk;
  std::int64_t Width = 0;
  std::int64_t Height = 0;
};
// Picture size, quiet zones included, for a module width of mw pixels. Both
// axes use the same scale as the row height: the along axis gets 4 * mw, the
// across axis 4 * mw converted by resY / resX (or its inverse when the rows
// run vertically). Returns 1 when mw or a resolution is 0, when the row
// height is not at least one pixel, or when a side is not within 1..INT32_MAX.
SizeResult PictureSizeFromModule(const Pdf417Barcode& barcode, std::int32_t mw, double resX,
                                 double resY);

struct PictureSize {
  ErrorCode Error = pdf417::kOk;
  double Width = 0;
  double Height = 0;
};
// Picture size in outputUnit for a module width in moduleUnit. Lengths are
// converted with the resolution of their own picture axis (width / resX,
// height / resY). Returns 1 for an unknown unit and every failure of
// LengthToPixels and PictureSizeFromModule.
PictureSize GetPictureSize(const Pdf417Barcode& barcode, double moduleWidth, double resX,
                           double resY, std::int32_t moduleUnit, std::int32_t outputUnit);

struct FitResult {
  ErrorCode Error = pdf417::kOk;
  std::int32_t ModuleWidth = 0;
  std::int32_t RowHeight = 0;
  PixelRect Inner;
};
// Largest whole module width for which a row and its quiet zones fit along
// the rows, the row height from Y2XRatio (0: fill the height), and the area
// inside the quiet zones. 8 or 9 without a valid encoded size, 14 below one
// pixel per module, 15 when the rows do not fit across or the row height is
// below one pixel (a non-finite Y2XRatio included). 64-bit arithmetic.
FitResult FitSymbol(const Pdf417Barcode& barcode, const PixelRect& picture);

}  // namespace render
