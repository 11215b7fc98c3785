#include "cli/options.h"

#include <cstddef>
#include <limits>

#include "cli/value_parse.h"

namespace cli {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// An option that takes a whole number: its accepted values and where it goes.
struct IntegerOption {
  std::string_view Name;
  std::int64_t Min;
  std::int64_t Max;
  const char* Wanted;  // the accepted values as the error message states them
  bool (*Accepts)(std::int64_t);
  void (*Store)(CliOptions&, std::int32_t);
};

bool AnyInRange(std::int64_t) { return true; }
bool RowAccepts(std::int64_t v) { return v == 0 || v >= 3; }
bool AngleAccepts(std::int64_t v) { return v == 0 || v == 90 || v == 180 || v == 270; }

void MarkMacro(CliOptions& o) { o.Macro.Given = true; }

// Same names, defaults and ranges as the request parameters; a value outside
// the range is refused here instead of being ignored.
const IntegerOption kIntegerOptions[] = {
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

// An option that takes a text, stored as given (the encoder checks the Macro
// texts and reports their own error codes).
struct TextOption {
  std::string_view Name;
  void (*Store)(CliOptions&, std::string_view);
};

const TextOption kTextOptions[] = {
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

// An option whose value is a number with a fraction, a colour or a name.
struct OtherOption {
  std::string_view Name;
  const char* Wanted;
  bool (*Store)(CliOptions&, std::string_view);  // false: value refused
};

const OtherOption kOtherOptions[] = {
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

struct FlagOption {
  std::string_view Name;
  bool CliOptions::*Field;
};

const FlagOption kFlagOptions[] = {
    {"escapes", &CliOptions::Escapes}, {"split", &CliOptions::Split},
    {"explain", &CliOptions::Explain}, {"help", &CliOptions::Help},
    {"version", &CliOptions::Version},
};

template <typename T, std::size_t N>
const T* Find(const T (&table)[N], std::string_view name) {
  for (const T& entry : table) {
    if (entry.Name == name) return &entry;
  }
  return nullptr;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}

ParseOutcome Fail(std::string message) {
  ParseOutcome outcome;
  outcome.Error = std::move(message);
  return outcome;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

ParseOutcome ParseArguments(std::span<const std::string_view> args) {
  ParseOutcome outcome;
  CliOptions& o = outcome.Options;
  bool sawData = false;
  bool sawDataFile = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string_view name;
    std::optional<std::string_view> inlineValue;
    if (arg == "-o") {
      name = "output";
    } else if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      name = arg.substr(2);
      const std::size_t eq = name.find('=');
      if (eq != std::string_view::npos) {
        inlineValue = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    } else {
      return Fail("unknown option " + Quoted(arg));
    }

    if (const FlagOption* flag = Find(kFlagOptions, name)) {
      if (inlineValue) return Fail("--" + std::string(name) + " takes no value");
      o.*(flag->Field) = true;
      continue;
    }

    const IntegerOption* integer = Find(kIntegerOptions, name);
    const TextOption* text = Find(kTextOptions, name);
    const OtherOption* other = Find(kOtherOptions, name);
    const bool isOutput = name == "output";
    if (!integer && !text && !other && !isOutput) return Fail("unknown option " + Quoted(arg));

    const std::string shown = arg == "-o" ? "-o" : "--" + std::string(name);
    std::string_view value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Fail(shown + " needs a value");
    }

    if (integer) {
      const std::optional<std::int64_t> v = ParseInteger(value);
      if (!v || *v < integer->Min || *v > integer->Max || !integer->Accepts(*v))
        return Fail(shown + " wants " + integer->Wanted + ", not " + Quoted(value));
      integer->Store(o, static_cast<std::int32_t>(*v));
    } else if (text) {
      if (name == "data") sawData = true;
      if (name == "data-file") sawDataFile = true;
      text->Store(o, value);
    } else if (other) {
      if (!other->Store(o, value)) return Fail(shown + " wants " + other->Wanted + ", not " + Quoted(value));
    } else {
      if (value.empty()) return Fail("-o wants a file name, or - for standard output");
      o.Output = std::string(value);
    }
  }

  if (o.Help || o.Version) {
    outcome.Ok = true;
    return outcome;
  }
  if (sawData && sawDataFile) return Fail("--data and --data-file exclude each other");
  if (o.Split && (o.Macro.SegmentIndex || o.Macro.SegmentCount))
    return Fail("--split numbers the segments itself: drop --segment-index and --segment-count");
  if (o.Split && (!o.Output || *o.Output == "-"))
    return Fail("--split writes one file per segment: give -o NAME");
  outcome.Ok = true;
  return outcome;
}

OutputFormat EffectiveFormat(const CliOptions& options) {
  if (options.Format) return *options.Format;
  if (options.Output && (EndsWith(*options.Output, ".svg") || EndsWith(*options.Output, ".SVG")))
    return OutputFormat::Svg;
  return OutputFormat::Png;
}

}  // namespace cli
