/*
 * Turns request parameters into BarcodeSettings. Each reader looks up one parameter, converts its
 * text and yields nothing when the default is to stay; ReadSettings assigns only what it gets, so
 * the other fields keep what BarcodeSettings starts with.
 */
#include "cgi/request_settings.h"

#include <optional>

#include "cgi/conversions.h"
#include "render/parameters.h"

namespace cgi {

namespace {

namespace param = render::param;

// Each Lookup overwrites the value of the one before: every reader converts
// at once. Nothing when the parameter is absent or leaves the default.
std::optional<std::int32_t> ReadInteger(RequestParams& params, const param::IntegerParameter& p) {
  const char* v = params.Lookup(p.Request);
  if (!v) return std::nullopt;
  // FromRequest decides what becomes of a number outside the accepted values; an empty result
  // leaves the default in place.
  return p.FromRequest(AtoiSaturating(v));
}

std::optional<double> ReadRatio(RequestParams& params, const param::RatioParameter& p) {
  const char* v = params.Lookup(p.Request);
  if (!v) return std::nullopt;
  const double ratio = Atof(v);
  if (!p.Accepts(ratio)) return std::nullopt;
  return ratio;
}

std::optional<std::uint32_t> ReadColour(RequestParams& params, const param::ColourParameter& p) {
  const char* v = params.Lookup(p.Request);
  if (!v) return std::nullopt;
  return ParseColour(v);
}

}  // namespace

render::BarcodeSettings ReadSettings(RequestParams& params) {
  render::BarcodeSettings s;
  if (const char* v = params.Lookup(param::kData.Request)) s.Data = v;
  if (const auto w = ReadInteger(params, param::kPictureWidth)) {
    s.PictureWidth = *w;
    // Set only along with an accepted value: a w that is turned down leaves the flag alone, and
    // xdim may still count.
    s.SizeGiven = true;
  }
  if (const auto h = ReadInteger(params, param::kPictureHeight)) {
    s.PictureHeight = *h;
    s.SizeGiven = true;
  }
  if (const auto v = ReadInteger(params, param::kCompactionMode)) s.CompactionMode = *v;
  if (const auto v = ReadInteger(params, param::kErrorCorrectionLevel)) s.ErrorCorrectionLevel = *v;
  if (const auto v = ReadInteger(params, param::kDataColumns)) s.DataColumns = *v;
  if (const auto v = ReadInteger(params, param::kDataRows)) s.DataRows = *v;
  // Any number that comes back other than 0 switches the option on.
  if (const auto v = ReadInteger(params, param::kCompactPDF)) s.CompactPDF = *v != 0;
  if (const auto v = ReadInteger(params, param::kOrientation)) s.Orientation = *v;
  if (const auto v = ReadInteger(params, param::kQuietZone)) s.QuietZone = *v != 0;
  if (const auto v = ReadInteger(params, param::kAlignH)) s.AlignH = *v;
  if (const auto v = ReadInteger(params, param::kAlignV)) s.AlignV = *v;
  if (const auto v = ReadColour(params, param::kBackColor)) s.BackColor = *v;
  if (const auto v = ReadColour(params, param::kForeColor)) s.ForeColor = *v;
  if (const auto v = ReadRatio(params, param::kY2XRatio)) s.Y2XRatio = *v;
  // Has to come after w and h, whose results settle SizeGiven; with either accepted, xdim is not
  // even looked up.
  if (!s.SizeGiven) {
    if (const auto v = ReadInteger(params, param::kModuleWidth)) s.ModuleWidth = *v;
  }
  return s;
}

}  // namespace cgi
