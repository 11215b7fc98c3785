#include "cli/options.h"

#include <cstddef>
#include <optional>
#include <string>

#include "cli/option_table.h"
#include "cli/value_parse.h"

namespace cli {
namespace {

template <typename T>
const T* Find(std::span<const T> table, std::string_view name) {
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
      if (!v || !integer->Parameter->Accepts(*v))
        return Fail(shown + " wants " + render::param::AcceptedValues(*integer->Parameter) +
                    ", not " + Quoted(value));
      integer->Store(o, static_cast<std::int32_t>(*v));
    } else if (text) {
      if (name == "data") sawData = true;
      if (name == "data-file") sawDataFile = true;
      text->Store(o, value);
    } else if (other) {
      if (!other->Store(o, value))
        return Fail(shown + " wants " + other->Wanted() + ", not " + Quoted(value));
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
