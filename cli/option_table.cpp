#include "cli/option_table.h"

#include <limits>
#include <optional>
#include <string>

#include "cli/value_parse.h"

namespace cli {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool AnyInRange(std::int64_t) { return true; }
bool RowAccepts(std::int64_t v) { return v == 0 || v >= 3; }
bool AngleAccepts(std::int64_t v) { return v == 0 || v == 90 || v == 180 || v == 270; }

void MarkMacro(CliOptions& o) { o.Macro.Given = true; }

// Same names, defaults and ranges as the request parameters; a value outside
// the range is refused here instead of being ignored.
const IntegerOption kIntegerOptionTable[] = {
    {"cmode", 0, 3, "0 (automatic), 1 (text), 2 (numeric) or 3 (byte)", AnyInRange,
     [](CliOptions& o, std::int32_t v) { o.Settings.CompactionMode = v; }},
    {"ecl", 0, 9, "0 to 8, or 9 (automatic)", AnyInRange,
     [](CliOptions& o, std::int32_t v) { o.Settings.ErrorCorrectionLevel = v; }},
    {"col", 0, 30, "0 (automatic) to 30", AnyInRange,
     [](CliOptions& o, std::int32_t v) { o.Settings.DataColumns = v; }},
    {"row", 0, 90, "0 (automatic) or 3 to 90", RowAccepts,
     [](CliOptions& o, std::int32_t v) { o.Settings.DataRows = v; }},
    {"cpdf", 0, 1, "0 (normal) or 1 (compact)", AnyInRange,
     [](CliOptions& o, std::int32_t v) { o.Settings.CompactPDF = v != 0; }},
    {"angle", 0, 270, "0, 90, 180 or 270", AngleAccepts,
     [](CliOptions& o, std::int32_t v) { o.Settings.Orientation = v; }},
    {"quiet", 0, 1, "0 (hide) or 1 (show)", AnyInRange,
     [](CliOptions& o, std::int32_t v) { o.Settings.QuietZone = v != 0; }},
    {"alignh", 0, 2, "0 (left), 1 (centre) or 2 (right)", AnyInRange,
     [](CliOptions& o, std::int32_t v) { o.Settings.AlignH = v; }},
    {"alignv", 0, 2, "0 (top), 1 (centre) or 2 (bottom)", AnyInRange,
     [](CliOptions& o, std::int32_t v) { o.Settings.AlignV = v; }},
    {"width", 1, 699, "1 to 699", AnyInRange,
     [](CliOptions& o, std::int32_t v) {
       o.Settings.PictureWidth = v;
       o.Settings.SizeGiven = true;
     }},
    {"height", 1, 699, "1 to 699", AnyInRange,
     [](CliOptions& o, std::int32_t v) {
       o.Settings.PictureHeight = v;
       o.Settings.SizeGiven = true;
     }},
    {"xdim", 1, kInt32Max, "a whole number of pixels, 1 or more", AnyInRange,
     [](CliOptions& o, std::int32_t v) { o.Settings.ModuleWidth = v; }},
    {"segment-index", 1, 99999, "1 to 99999", AnyInRange,
     [](CliOptions& o, std::int32_t v) {
       MarkMacro(o);
       o.Macro.SegmentIndex = v;
     }},
    {"segment-count", 1, 99999, "1 to 99999", AnyInRange,
     [](CliOptions& o, std::int32_t v) {
       MarkMacro(o);
       o.Macro.SegmentCount = v;
     }},
    {"file-size", 0, kInt32Max, "a whole number, 0 or more", AnyInRange,
     [](CliOptions& o, std::int32_t v) {
       MarkMacro(o);
       o.Macro.FileSize = v;
     }},
    {"checksum", 0, kInt32Max, "a whole number, 0 or more", AnyInRange,
     [](CliOptions& o, std::int32_t v) {
       MarkMacro(o);
       o.Macro.Checksum = v;
     }},
};

const TextOption kTextOptionTable[] = {
    {"data",
     [](CliOptions& o, std::string_view v) {
       o.Source = DataSource::Text;
       o.DataText = std::string(v);
     }},
    {"data-file",
     [](CliOptions& o, std::string_view v) {
       o.Source = DataSource::File;
       o.DataFile = std::string(v);
     }},
    {"file-id",
     [](CliOptions& o, std::string_view v) {
       MarkMacro(o);
       o.Macro.FileId = std::string(v);
     }},
    {"file-name",
     [](CliOptions& o, std::string_view v) {
       MarkMacro(o);
       o.Macro.FileName = std::string(v);
     }},
    {"time-stamp",
     [](CliOptions& o, std::string_view v) {
       MarkMacro(o);
       o.Macro.TimeStamp = std::string(v);
     }},
    {"sender",
     [](CliOptions& o, std::string_view v) {
       MarkMacro(o);
       o.Macro.Sender = std::string(v);
     }},
    {"addressee",
     [](CliOptions& o, std::string_view v) {
       MarkMacro(o);
       o.Macro.Addressee = std::string(v);
     }},
};

const OtherOption kOtherOptionTable[] = {
    {"y2x", "a number above 0",
     [](CliOptions& o, std::string_view v) {
       const std::optional<double> ratio = ParseNumber(v);
       if (!ratio || !(*ratio > 0.0)) return false;
       o.Settings.Y2XRatio = *ratio;
       return true;
     }},
    {"bcolor", "six hexadecimal digits RRGGBB",
     [](CliOptions& o, std::string_view v) {
       const std::optional<std::uint32_t> colour = ParseColour(v);
       if (!colour) return false;
       o.Settings.BackColor = *colour;
       return true;
     }},
    {"fcolor", "six hexadecimal digits RRGGBB",
     [](CliOptions& o, std::string_view v) {
       const std::optional<std::uint32_t> colour = ParseColour(v);
       if (!colour) return false;
       o.Settings.ForeColor = *colour;
       return true;
     }},
    {"format", "png or svg",
     [](CliOptions& o, std::string_view v) {
       if (v == "png") {
         o.Format = OutputFormat::Png;
       } else if (v == "svg") {
         o.Format = OutputFormat::Svg;
       } else {
         return false;
       }
       return true;
     }},
};

const FlagOption kFlagOptionTable[] = {
    {"escapes", &CliOptions::Escapes}, {"split", &CliOptions::Split},
    {"explain", &CliOptions::Explain}, {"help", &CliOptions::Help},
    {"version", &CliOptions::Version},
};

}  // namespace

const std::span<const IntegerOption> kIntegerOptions(kIntegerOptionTable);
const std::span<const TextOption> kTextOptions(kTextOptionTable);
const std::span<const OtherOption> kOtherOptions(kOtherOptionTable);
const std::span<const FlagOption> kFlagOptions(kFlagOptionTable);

}  // namespace cli
