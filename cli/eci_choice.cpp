/*
 * Turns the --eci value into a mode and number, trying the two words first, then digits, then
 * character set names, and words the message for a value that fits none.
 */
#include "cli/eci_choice.h"

#include <cstddef>

#include "cli/value_parse.h"
#include "pdf417/ascii.h"
#include "pdf417/character_sets.h"
#include "pdf417/limits.h"

namespace cli {

namespace {

bool SameWord(std::string_view value, std::string_view word) {
  if (value.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Only value is lowered, so word must be given in lower case.
    if (pdf417::AsciiLower(value[i]) != word[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<EciChoice> ParseEciChoice(std::string_view value) {
  if (SameWord(value, "auto")) return EciChoice{EciChoice::Kind::Auto, 0};
  if (SameWord(value, "none")) return EciChoice{EciChoice::Kind::None, 0};
  // As many digits as the escape holds.
  if (const std::optional<std::uint64_t> n = ParseDigits(value, 6)) {
    // A number out of range ends here and is not tried as a name: 811800 gives nothing.
    if (*n > pdf417::kMaxEci) return std::nullopt;
    return EciChoice{EciChoice::Kind::Given, static_cast<std::uint32_t>(*n)};
  }
  if (const pdf417::CharacterSet* set = pdf417::FindCharacterSetByName(value))
    return EciChoice{EciChoice::Kind::Given, set->Eci};
  return std::nullopt;
}

std::string EciWanted() {
  return "auto, none, a number 0.." + std::to_string(pdf417::kMaxEci) +
         " or a character set such as utf-8 or iso-8859-1 (see --help)";
}

}  // namespace cli
