// Draws an encoded symbol as rectangles, for any surface: the raster that
// becomes the PNG, or the rectangles an SVG writer outlines.
#pragma once

#include "pdf417/barcode.h"
#include "render/geometry.h"
#include "render/rgb_raster.h"

namespace render {

// What a drawn rectangle shows: the barcode's BackColor or its ForeColor.
enum class RectPaint { Background, Bar };

// Receives the drawing's rectangles, one call each, in painting order.
class RectSink {
 public:
  virtual void Paint(const PixelRect& rect, RectPaint paint) = 0;

 protected:
  ~RectSink() = default;
};

// Fits the symbol into `picture` and hands `sink` the picture itself as the
// background, then every bar of the start pattern, the rows and the stop
// pattern, placed by Orientation (0, 90, 180, 270; any other value gives only
// the background) and alignment. Every rectangle has an area and lies inside
// `picture`. Returns the fit error, else LastResult, else 0; nothing reaches
// the sink unless the result is 0.
ErrorCode DrawRects(const Pdf417Barcode& barcode, const PixelRect& picture, RectSink& sink);

// Paints the rectangles of DrawRects into `raster`: the background in
// BackColor unless it equals the raster's Background, the bars in ForeColor.
// Returns DrawRects' refusals, else 1 when the raster is not allocated or
// `picture` is not inside it, else 0. Nothing is painted unless the result
// is 0.
ErrorCode Draw(const Pdf417Barcode& barcode, RgbRaster& raster, const PixelRect& picture);

}  // namespace render
