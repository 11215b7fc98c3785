// The symbol as an SVG picture for print work: the geometry of the PNG, one
// path of whole-module rectangles, with the module width as the unit.
#pragma once

#include <string>

#include "pdf417/barcode.h"
#include "pdf417/error_code.h"
#include "render/barcode_image.h"

namespace render {

// Appends the SVG document to `svg`. Errors as RenderPng's, for the same
// pictures (the PNG's raster bounds included, although no raster is made);
// nothing is appended on failure.
ErrorCode RenderSvg(const BarcodeSettings& settings, const Pdf417Barcode& barcode,
                    std::string& svg);

}  // namespace render
