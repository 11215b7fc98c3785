// What the data's bytes are as text, and the ECI a run puts in front of
// them so that readers know their character set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/eci_choice.h"

namespace cli {

// The bytes that `data` stands for (with its escapes interpreted when
// `escapes`), as text.
struct DataText {
  bool OwnEci = false;       // the data gives an ECI itself, one the symbol carries
  bool Utf8 = false;         // the bytes are valid UTF-8
  bool BeyondAscii = false;  // and some of them are not ASCII
};
DataText ReadDataText(std::string_view data, bool escapes);

// The ECI of `choice` for data read as `text` (`fileIsUtf8`: the whole
// input, of which the data is a part, is UTF-8): auto marks UTF-8 beyond
// ASCII with ECI 26, unless the data gives an ECI of its own.
std::optional<std::uint32_t> ChooseEci(const EciChoice& choice, const DataText& text,
                                       bool fileIsUtf8);

// The text for the encoder: `piece` as it is when `escapes`, else with its
// tildes doubled so that the encoder takes it literally; with the ECI in
// front, behind a leading ~3 (reader initialisation must come first).
std::string MarkedText(std::string_view piece, bool escapes, std::optional<std::uint32_t> eci);

// The line that tells of the UTF-8 mark: `subject` is "the data is" or
// "3 of 40 lines are" (`plural`).
std::string Utf8Note(const std::string& subject, bool plural);

}  // namespace cli
