#include "cli/eci_choice.h"

#include <cstddef>

#include "pdf417/ascii.h"
#include "pdf417/character_sets.h"
#include "pdf417/limits.h"

namespace cli {

namespace {

bool SameWord(std::string_view value, std::string_view word) {
  if (value.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = value[i] >= 'A' && value[i] <= 'Z' ? static_cast<char>(value[i] - 'A' + 'a') : value[i];
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<EciChoice> ParseEciChoice(std::string_view value) {
  if (SameWord(value, "auto")) return EciChoice{EciChoice::Kind::Auto, 0};
  if (SameWord(value, "none")) return EciChoice{EciChoice::Kind::None, 0};
  if (!value.empty() && value.size() <= 6) {
    std::uint32_t n = 0;
    bool digits = true;
    for (char c : value) {
      digits = digits && pdf417::IsAsciiDigit(c);
      n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (digits) {
      if (n > pdf417::kMaxEci) return std::nullopt;
      return EciChoice{EciChoice::Kind::Given, n};
    }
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
