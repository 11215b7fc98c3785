/*
 * Finds where the data may be cut and where its ECI changes, then answers from that record which
 * ECI a piece has to start with. PlanTextCuts fills the record in one forward walk, which gives
 * Changes the ascending order that the binary search in EciAt relies on.
 */
#include "cli/text_cuts.h"

#include <algorithm>

#include "cli/escape_cuts.h"
#include "pdf417/character_sets.h"
#include "pdf417/escapes.h"
#include "pdf417/limits.h"

namespace cli {
namespace {

const pdf417::CharacterSet* SetOf(std::optional<std::uint32_t> eci) {
  return eci ? pdf417::FindCharacterSet(*eci) : nullptr;
}

// No set, as when no ECI is in force, counts as one byte per character.
bool OneByteEach(const pdf417::CharacterSet* set) {
  return !set || set->Form == pdf417::CharacterForm::kSingleByte;
}

}  // namespace

std::optional<std::uint32_t> TextCuts::EciAt(std::size_t p) const {
  // Finds the first change beyond `p`; the one before it holds. With changes at 10 and 20,
  // position 9 gives Start and 10 already the first change.
  auto after = std::upper_bound(Changes.begin(), Changes.end(), p,
                                [](std::size_t pos, const auto& change) { return pos < change.first; });
  if (after == Changes.begin()) return Start;
  return std::prev(after)->second;
}

std::optional<std::uint32_t> TextCuts::LeadEci(std::string_view data, std::size_t p) const {
  if (Escapes && p > 0 && p < data.size()) {
    const pdf417::Escape e = pdf417::ReadEscape(data.substr(p), 0);
    if (e.Kind == pdf417::EscapeKind::kEci && e.Value <= pdf417::kMaxEci) return std::nullopt;
  }
  return EciAt(p);
}

TextCuts PlanTextCuts(std::string_view data, bool escapes, std::optional<std::uint32_t> start) {
  TextCuts cuts;
  cuts.Start = start;
  cuts.Escapes = escapes;
  const pdf417::CharacterSet* set = SetOf(start);
  if (!escapes) {
    // Literal bytes under one character set: cut anywhere, unless a
    // character may take more than one byte.
    if (OneByteEach(set)) return cuts;
    cuts.Allowed.assign(data.size() + 1, true);
    pdf417::CharacterReader reader(set);
    for (std::size_t p = 0; p < data.size(); ++p) {
      // Asked before the byte is fed, so entry p tells whether a character is complete just before
      // byte p. The entry at the end stays true.
      cuts.Allowed[p] = reader.AtBoundary();
      reader.Feed(static_cast<std::uint8_t>(data[p]));
    }
    return cuts;
  }

  cuts.Allowed = EscapeCutPoints(data);
  pdf417::CharacterReader reader(set);
  for (std::size_t k = 0; k < data.size();) {
    const pdf417::Escape e = pdf417::ReadEscape(data, k);
    if (e.Kind == pdf417::EscapeKind::kCharacter || e.Kind == pdf417::EscapeKind::kByte) {
      if (!reader.AtBoundary()) cuts.Allowed[k] = false;
      reader.Feed(static_cast<std::uint8_t>(e.Value));
    } else if (e.Kind == pdf417::EscapeKind::kEci && e.Value <= pdf417::kMaxEci) {
      // (The encoder drops a number above the range, and so does this.)
      cuts.Changes.emplace_back(k + e.Length, e.Value);
      reader = pdf417::CharacterReader(pdf417::FindCharacterSet(e.Value));
    }
    k += e.Length;
  }
  return cuts;
}

}  // namespace cli
