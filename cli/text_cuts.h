// Where a split may cut the data so that each piece, read alone, means what
// it meant in the whole: never inside an escape, never inside a character
// of the character set in force, and with the ECI in force at its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

struct TextCuts {
  // Entry p (0..size) true when the data may be cut before byte p; empty
  // when it may be cut anywhere.
  std::vector<bool> Allowed;
  // The ECI that holds from a position on, in order of position; before the
  // first of them, the ECI the data starts with.
  std::vector<std::pair<std::size_t, std::uint32_t>> Changes;
  std::optional<std::uint32_t> Start;
  bool Escapes = false;

  // The ECI in force before byte `p`.
  std::optional<std::uint32_t> EciAt(std::size_t p) const;
  // The ECI to put in front of the piece of `data` that starts at byte `p`:
  // the one in force there, unless the piece begins with an ECI of its own
  // (the first piece: Start, as for the data whole).
  std::optional<std::uint32_t> LeadEci(std::string_view data, std::size_t p) const;
};

// `data` as the run holds it (escapes interpreted when `escapes`), starting
// under the ECI `start` that the run puts in front.
TextCuts PlanTextCuts(std::string_view data, bool escapes, std::optional<std::uint32_t> start);

}  // namespace cli
