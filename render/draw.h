// Paints an encoded symbol into a raster.
#pragma once

#include "pdf417/barcode.h"
#include "render/geometry.h"
#include "render/rgb_raster.h"

namespace render {

// Fits the symbol into `picture`, fills the background unless it equals the
// raster's, and paints start pattern, rows and stop pattern by orientation
// and alignment. Returns the fit error, else LastResult, else 0.
ErrorCode Draw(const Pdf417Barcode& barcode, RgbRaster& raster, const PixelRect& picture);

}  // namespace render
