/*
 * Ties each option name to code that stores its value in CliOptions. Options are split into four
 * tables by what their value needs: integers arrive as numbers and texts as they are, both with
 * stores that cannot refuse; the other options parse their value themselves and answer false for a
 * bad one; flags only name a member. Names come from render::param where the entry has a parameter
 * there, and are literals elsewhere.
 */
#include "cli/option_table.h"

#include <optional>
#include <string>

#include "cli/value_parse.h"

namespace cli {
namespace {

namespace param = render::param;

// Fills an entry from a parameter and keeps its address, so p must outlive the table; a temporary
// would not do. The stores are lambdas without captures, which convert to plain function pointers.
constexpr IntegerOption Integer(const param::IntegerParameter& p,
                                void (*store)(CliOptions&, std::int32_t)) {
  return {p.Option, &p, store};
}

// Unlike Integer, keeps no link to the parameter, only its option name.
constexpr TextOption Text(const param::TextParameter& p,
                          void (*store)(CliOptions&, std::string_view)) {
  return {p.Option, store};
}

// Each macro option in the tables calls this, so naming one is enough to make Given true; RunBatch
// passes macro settings on only then.
void MarkMacro(CliOptions& o) { o.Macro.Given = true; }

// The options named after the request parameters share their defaults and
// accepted values.
const IntegerOption kIntegerOptionTable[] = {
    Integer(param::kCompactionMode,
            [](CliOptions& o, std::int32_t v) { o.Settings.CompactionMode = v; }),
    Integer(param::kErrorCorrectionLevel,
            [](CliOptions& o, std::int32_t v) { o.Settings.ErrorCorrectionLevel = v; }),
    Integer(param::kDataColumns, [](CliOptions& o, std::int32_t v) { o.Settings.DataColumns = v; }),
    Integer(param::kDataRows, [](CliOptions& o, std::int32_t v) { o.Settings.DataRows = v; }),
    Integer(param::kCompactPDF,
            [](CliOptions& o, std::int32_t v) { o.Settings.CompactPDF = v != 0; }),
    Integer(param::kOrientation, [](CliOptions& o, std::int32_t v) { o.Settings.Orientation = v; }),
    Integer(param::kQuietZone,
            [](CliOptions& o, std::int32_t v) { o.Settings.QuietZone = v != 0; }),
    Integer(param::kAlignH, [](CliOptions& o, std::int32_t v) { o.Settings.AlignH = v; }),
    Integer(param::kAlignV, [](CliOptions& o, std::int32_t v) { o.Settings.AlignV = v; }),
    Integer(param::kPictureWidth,
            [](CliOptions& o, std::int32_t v) {
              o.Settings.PictureWidth = v;
              // Set by width or height, even alone or at its default value, as the number by
              // itself cannot show that it was asked for.
              o.Settings.SizeGiven = true;
            }),
    Integer(param::kPictureHeight,
            [](CliOptions& o, std::int32_t v) {
              o.Settings.PictureHeight = v;
              o.Settings.SizeGiven = true;
            }),
    Integer(param::kModuleWidth, [](CliOptions& o, std::int32_t v) { o.Settings.ModuleWidth = v; }),
    Integer(param::kMacroSegmentIndex,
            [](CliOptions& o, std::int32_t v) {
              MarkMacro(o);
              o.Macro.SegmentIndex = v;
            }),
    Integer(param::kMacroSegmentCount,
            [](CliOptions& o, std::int32_t v) {
              MarkMacro(o);
              o.Macro.SegmentCount = v;
            }),
    Integer(param::kMacroFileSize,
            [](CliOptions& o, std::int32_t v) {
              MarkMacro(o);
              o.Macro.FileSize = v;
            }),
    Integer(param::kMacroChecksum,
            [](CliOptions& o, std::int32_t v) {
              MarkMacro(o);
              o.Macro.Checksum = v;
            }),
};

const TextOption kTextOptionTable[] = {
    Text(param::kData,
         [](CliOptions& o, std::string_view v) {
           // This entry and data-file each set Source, so of the two the one stored last decides.
           o.Source = DataSource::Text;
           o.DataText = std::string(v);
         }),
    {"data-file",
     [](CliOptions& o, std::string_view v) {
       o.Source = DataSource::File;
       o.DataFile = std::string(v);
     }},
    Text(param::kMacroFileId,
         [](CliOptions& o, std::string_view v) {
           MarkMacro(o);
           o.Macro.FileId = std::string(v);
         }),
    Text(param::kMacroFileName,
         [](CliOptions& o, std::string_view v) {
           MarkMacro(o);
           o.Macro.FileName = std::string(v);
         }),
    Text(param::kMacroTimeStamp,
         [](CliOptions& o, std::string_view v) {
           MarkMacro(o);
           o.Macro.TimeStamp = std::string(v);
         }),
    Text(param::kMacroSender,
         [](CliOptions& o, std::string_view v) {
           MarkMacro(o);
           o.Macro.Sender = std::string(v);
         }),
    Text(param::kMacroAddressee,
         [](CliOptions& o, std::string_view v) {
           MarkMacro(o);
           o.Macro.Addressee = std::string(v);
         }),
};

// pdf417 takes a colour as exactly six digits (see ParseColour).
std::string ColourWanted() { return "six hexadecimal digits RRGGBB"; }

// The field is written only after a successful parse, so a refused colour leaves the default or
// earlier value.
bool StoreColour(std::uint32_t& field, std::string_view v) {
  const std::optional<std::uint32_t> colour = ParseColour(v);
  if (!colour) return false;
  field = *colour;
  return true;
}

// Each entry holds the name, a function that words the accepted values, and a store. The wording
// is a function, so the text is built only when asked for.
const OtherOption kOtherOptionTable[] = {
    {param::kY2XRatio.Option, [] { return param::AcceptedValues(param::kY2XRatio); },
     [](CliOptions& o, std::string_view v) {
       const std::optional<double> ratio = ParseNumber(v);
       // The test for no value comes first, since *ratio needs one.
       if (!ratio || !param::kY2XRatio.Accepts(*ratio)) return false;
       o.Settings.Y2XRatio = *ratio;
       return true;
     }},
    {param::kBackColor.Option, ColourWanted,
     [](CliOptions& o, std::string_view v) { return StoreColour(o.Settings.BackColor, v); }},
    {param::kForeColor.Option, ColourWanted,
     [](CliOptions& o, std::string_view v) { return StoreColour(o.Settings.ForeColor, v); }},
    {"output", [] { return std::string("a file name, or - for standard output"); },
     [](CliOptions& o, std::string_view v) {
       // An empty name is refused; "-" is stored like any other name here.
       if (v.empty()) return false;
       o.Output = std::string(v);
       return true;
     }},
    {"eci", EciWanted,
     [](CliOptions& o, std::string_view v) {
       const std::optional<EciChoice> eci = ParseEciChoice(v);
       if (!eci) return false;
       o.Eci = *eci;
       return true;
     }},
    {"format", [] { return std::string("png or svg"); },
     [](CliOptions& o, std::string_view v) {
       // Compared as written: "PNG" is refused, while ParseEciChoice takes its words in any case.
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

// Pointers to members: a new flag needs a member in CliOptions and an entry here, but no function.
const FlagOption kFlagOptionTable[] = {
    {"escapes", &CliOptions::Escapes}, {"split", &CliOptions::Split},
    {"batch", &CliOptions::Batch},     {"explain", &CliOptions::Explain},
    {"silent", &CliOptions::Silent},   {"help", &CliOptions::Help},
    {"version", &CliOptions::Version},
};

}  // namespace

// The arrays are local to this file; these spans publish them without copying and take their
// lengths, so an added entry is included at once.
const std::span<const IntegerOption> kIntegerOptions(kIntegerOptionTable);
const std::span<const TextOption> kTextOptions(kTextOptionTable);
const std::span<const OtherOption> kOtherOptions(kOtherOptionTable);
const std::span<const FlagOption> kFlagOptions(kFlagOptionTable);

std::string OptionNames(std::string_view name) {
  std::string names;
  for (const ShortOption& s : kShortOptions) {
    if (s.Name == name) {
      // The first short option with this name wins: a letter o for "output" gives "-o, --output";
      // without one it is "--output".
      names = std::string("-") + s.Letter + ", ";
      break;
    }
  }
  return names + "--" + std::string(name);
}

}  // namespace cli
