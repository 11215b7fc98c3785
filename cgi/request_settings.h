// The request parameters of a barcode request, read into BarcodeSettings
// with their defaults and accepted ranges.
#pragma once

#include "cgi/request.h"
#include "render/barcode_image.h"

namespace cgi {

// Looks up data, w, h, cmode, ecl, col, row, cpdf, angle, quiet, alignh,
// alignv, bcolor, fcolor, y2x in this order, and xdim only when neither w nor
// h was accepted. Numbers are read like atoi (saturating) or atof; a value
// outside its accepted range keeps the default, except cmode, which becomes 0:
//   w, h      1..699 (either sets SizeGiven)
//   cmode     0..3, else 0         ecl     0..9
//   col, row  any (the encoder checks them)
//   cpdf, quiet  non-zero sets the flag
//   angle     0, 90, 180, 270      alignh, alignv  0..2
//   bcolor, fcolor  colour text RRGGBB (see ParseColour)
//   y2x       above 0              xdim    1 or more (whole pixels)
render::BarcodeSettings ReadSettings(RequestParams& params);

}  // namespace cgi
