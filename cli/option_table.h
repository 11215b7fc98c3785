// The options of the command line as tables: name, accepted values and
// where each value goes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "render/parameters.h"

namespace cli {

// An option that takes a whole number: its name, default and accepted values
// are those of the setting in the parameter table; a value outside them is
// refused here instead of being ignored.
struct IntegerOption {
  std::string_view Name;
  const render::param::IntegerParameter* Parameter;
  void (*Store)(CliOptions&, std::int32_t);
};

// An option that takes a text, stored as given (the encoder checks the Macro
// texts and reports their own error codes).
struct TextOption {
  std::string_view Name;
  void (*Store)(CliOptions&, std::string_view);
};

// An option whose value is a number with a fraction, a colour or a name.
struct OtherOption {
  std::string_view Name;
  std::string (*Wanted)();  // the accepted values as the error message states them
  bool (*Store)(CliOptions&, std::string_view);  // false: value refused
};

struct FlagOption {
  std::string_view Name;
  bool CliOptions::*Field;
};

// A one-letter name for a long option ("-d" for "--data").
struct ShortOption {
  char Letter;
  std::string_view Name;
};

extern const std::span<const IntegerOption> kIntegerOptions;
extern const std::span<const TextOption> kTextOptions;
extern const std::span<const OtherOption> kOtherOptions;
extern const std::span<const FlagOption> kFlagOptions;

// The letters users of other command-line tools reach for first. (-q is
// short for --silent: --quiet is the quiet zone setting, named after the
// request parameter.)
inline constexpr ShortOption kShortOptions[] = {
    {'d', render::param::kData.Option}, {'i', "data-file"}, {'o', "output"},
    {'q', "silent"},                    {'h', "help"},      {'V', "version"},
};

// "-d, --data" for an option with a letter, else "--name"; as the usage
// text lists it.
std::string OptionNames(std::string_view name);

}  // namespace cli
