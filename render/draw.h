// Paints an encoded symbol into a raster.
#pragma once

#include "pdf417/barcode.h"
#include "render/geometry.h"
#include "render/rgb_raster.h"

namespace render {

// Fits the symbol into `picture`, fills the picture with BackColor unless it
// equals the raster's Background, and paints start pattern, rows and stop
// pattern by Orientation (0, 90, 180, 270; any other value paints only the
// background) and alignment. Returns the fit error, else LastResult, else 1
// when the raster is not allocated or `picture` is not inside it, else 0.
// Nothing is painted unless the result is 0.
ErrorCode Draw(const Pdf417Barcode& barcode, RgbRaster& raster, const PixelRect& picture);

}  // namespace render
