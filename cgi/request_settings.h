// The request parameters of a barcode request, read into BarcodeSettings
// with their defaults and accepted values.
#pragma once

#include "cgi/request.h"
#include "render/barcode_image.h"

namespace cgi {

// Looks up data, w, h, cmode, ecl, col, row, cpdf, angle, quiet, alignh,
// alignv, bcolor, fcolor, y2x in this order, and xdim only when neither w nor
// h was accepted. Names, defaults, accepted values and what becomes of a
// value outside them are those of render/parameters.h. Numbers are read like
// atoi (saturating) or atof, colours as RRGGBB (see ParseColour); an accepted
// w or h sets SizeGiven.
render::BarcodeSettings ReadSettings(RequestParams& params);

}  // namespace cgi
