// --eci: how the run marks the character set of the data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

struct EciChoice {
  enum class Kind {
    Auto,   // ECI 26 for data that is UTF-8 beyond ASCII, else none
    None,   // the bytes as they are
    Given,  // Number, whatever the data
  };
  Kind Mode = Kind::Auto;
  std::uint32_t Number = 0;
};

// "auto", "none" (any case), a number 0..811799 or a character set's name
// (any case, '-' and '_' optional); nothing for any other value.
std::optional<EciChoice> ParseEciChoice(std::string_view value);

// The accepted values as a usage error states them.
std::string EciWanted();

}  // namespace cli
