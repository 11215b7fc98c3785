// The symbol as an SVG picture for print work: the geometry of the PNG, one
// path of whole-module rectangles, with the module width as the unit.
#pragma once

#include <string>

#include "pdf417/barcode.h"
#include "pdf417/error_code.h"
#include "render/barcode_image.h"

namespace cli {

// Appends the SVG document to `svg`. Errors as render::RenderPng's; nothing
// is appended on failure.
pdf417::ErrorCode RenderSvg(const render::BarcodeSettings& settings,
                            const pdf417::Pdf417Barcode& barcode, std::string& svg);

}  // namespace cli
