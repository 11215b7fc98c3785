// One symbol set up from the settings and the Macro PDF417 fields, with one
// encode.
#pragma once

#include "cli/options.h"
#include "pdf417/barcode.h"
#include "pdf417/error_code.h"
#include "render/barcode_image.h"

namespace cli {

// Sets the Macro group (MacroPDF on, the fields given; none when `macro` is
// null) and every setting while `barcode` is Locked, then encodes once.
// Returns the first non-zero result.
pdf417::ErrorCode EncodeSymbol(const render::BarcodeSettings& settings, const MacroOptions* macro,
                               pdf417::Pdf417Barcode& barcode);

// 0 when the encoded `barcode` fits the picture of `settings`: always for a
// picture sized from the module width, else the geometry's code (14, 15).
pdf417::ErrorCode FitsPicture(const render::BarcodeSettings& settings,
                              const pdf417::Pdf417Barcode& barcode);

}  // namespace cli
