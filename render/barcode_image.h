// From settings to a picture of the symbol: the part of serving a barcode
// that the CGI program and the command-line program share.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "pdf417/barcode.h"
#include "pdf417/defaults.h"
#include "pdf417/error_code.h"
#include "render/geometry.h"
#include "render/picture_defaults.h"

namespace render {

// Every setting of a barcode request, with its default. Values are taken as
// they stand: range checks of the request parameters belong to the caller.
struct BarcodeSettings {
  std::int32_t PictureWidth = kDefaultPictureWidth;
  std::int32_t PictureHeight = kDefaultPictureHeight;
  // Set: the picture is PictureWidth x PictureHeight. Clear: the picture is
  // sized from ModuleWidth to hold the symbol exactly.
  bool SizeGiven = false;
  std::string Data{pdf417::kDefaultData};
  std::int32_t CompactionMode = pdf417::kDefaultCompactionMode;
  std::int32_t ErrorCorrectionLevel = pdf417::kDefaultErrorCorrectionLevel;
  std::int32_t DataColumns = pdf417::kDefaultDataColumns;
  std::int32_t DataRows = pdf417::kDefaultDataRows;
  bool CompactPDF = pdf417::kDefaultCompactPDF;
  std::int32_t Orientation = pdf417::kDefaultOrientation;
  bool QuietZone = pdf417::kDefaultQuietZone;
  std::int32_t AlignH = pdf417::kDefaultAlignH;
  std::int32_t AlignV = pdf417::kDefaultAlignV;
  std::uint32_t BackColor = pdf417::kDefaultBackColor;  // 0x00BBGGRR
  std::uint32_t ForeColor = pdf417::kDefaultForeColor;
  double Y2XRatio = pdf417::kDefaultY2XRatio;
  std::int32_t ModuleWidth = kDefaultModuleWidth;  // pixels; used only when SizeGiven is clear
};

// Sets every property of `barcode` while it is Locked, in a fixed order
// (data, compaction mode, EC level, columns, rows, compact, orientation,
// quiet zone, alignments, colours, Y/X ratio), then clears Locked, which
// encodes once. Returns the first non-zero result; a failing setter stops
// there and leaves the object Locked.
ErrorCode ApplySettings(const BarcodeSettings& settings, Pdf417Barcode& barcode);

// The picture for `settings`, at (0, 0): PictureWidth x PictureHeight when
// SizeGiven is set, else sized from ModuleWidth to hold the encoded
// `barcode` exactly. Returns 1 when that size cannot be computed or a side
// does not fit 32 bits.
ErrorCode PictureRect(const BarcodeSettings& settings, const Pdf417Barcode& barcode,
                      PixelRect& picture);

// Draws the encoded `barcode` into a white picture (of the given size, or
// sized for ModuleWidth) and appends the PNG file to `png`. Errors: 1 when the
// picture size cannot be computed, 28 when the raster cannot be allocated
// (sides above the raster's bounds included) or the PNG cannot be written,
// and the drawing's codes (8, 9, 14, 15, or the failed encode's result).
// Nothing is appended on failure. `time` is the picture's time stamp (unset:
// the time of writing).
ErrorCode RenderPng(const BarcodeSettings& settings, const Pdf417Barcode& barcode,
                    std::string& png, std::optional<std::time_t> time = std::nullopt);

}  // namespace render
