#include "cgi/request_settings.h"

#include "cgi/conversions.h"

namespace cgi {

namespace {

constexpr std::int32_t kMaxGivenSide = 699;

bool InRange(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

}  // namespace

render::BarcodeSettings ReadSettings(RequestParams& params) {
  render::BarcodeSettings s;
  // Each Lookup overwrites the value of the one before: convert at once.
  if (const char* v = params.Lookup("data")) s.Data = v;
  if (const char* v = params.Lookup("w")) {
    const std::int32_t w = AtoiSaturating(v);
    if (InRange(w, 1, kMaxGivenSide)) {
      s.PictureWidth = w;
      s.SizeGiven = true;
    }
  }
  if (const char* v = params.Lookup("h")) {
    const std::int32_t h = AtoiSaturating(v);
    if (InRange(h, 1, kMaxGivenSide)) {
      s.PictureHeight = h;
      s.SizeGiven = true;
    }
  }
  if (const char* v = params.Lookup("cmode")) {
    const std::int32_t mode = AtoiSaturating(v);
    s.CompactionMode = InRange(mode, 0, 3) ? mode : 0;
  }
  if (const char* v = params.Lookup("ecl")) {
    const std::int32_t level = AtoiSaturating(v);
    if (InRange(level, 0, 9)) s.ErrorCorrectionLevel = level;
  }
  if (const char* v = params.Lookup("col")) s.DataColumns = AtoiSaturating(v);
  if (const char* v = params.Lookup("row")) s.DataRows = AtoiSaturating(v);
  if (const char* v = params.Lookup("cpdf")) s.CompactPDF = AtoiSaturating(v) != 0;
  if (const char* v = params.Lookup("angle")) {
    const std::int32_t angle = AtoiSaturating(v);
    if (angle == 0 || angle == 90 || angle == 180 || angle == 270) s.Orientation = angle;
  }
  if (const char* v = params.Lookup("quiet")) s.QuietZone = AtoiSaturating(v) != 0;
  if (const char* v = params.Lookup("alignh")) {
    const std::int32_t align = AtoiSaturating(v);
    if (InRange(align, 0, 2)) s.AlignH = align;
  }
  if (const char* v = params.Lookup("alignv")) {
    const std::int32_t align = AtoiSaturating(v);
    if (InRange(align, 0, 2)) s.AlignV = align;
  }
  if (const char* v = params.Lookup("bcolor")) s.BackColor = ParseColour(v);
  if (const char* v = params.Lookup("fcolor")) s.ForeColor = ParseColour(v);
  if (const char* v = params.Lookup("y2x")) {
    const double ratio = Atof(v);
    if (ratio > 0.0) s.Y2XRatio = ratio;
  }
  if (!s.SizeGiven) {
    if (const char* v = params.Lookup("xdim")) {
      const std::int32_t module = AtoiSaturating(v);
      if (module >= 1) s.ModuleWidth = module;
    }
  }
  return s;
}

}  // namespace cgi
