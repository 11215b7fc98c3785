/*
 * Judges the data's bytes as text, picks an ECI from that and the user's choice, and builds the
 * text for the encoder. What ReadDataText finds matters to ChooseEci only in auto mode, and the
 * number chosen there is what MarkedText is meant to put in front.
 */
#include "cli/text_marking.h"

#include <cstddef>

#include "pdf417/character_sets.h"
#include "pdf417/escapes.h"
#include "pdf417/limits.h"

namespace cli {

DataText ReadDataText(std::string_view data, bool escapes) {
  DataText text;
  pdf417::CharacterReader utf8(pdf417::FindCharacterSet(pdf417::kUtf8Eci));
  if (!escapes) {
    for (char c : data) utf8.Feed(static_cast<std::uint8_t>(c));
  } else {
    for (std::size_t k = 0; k < data.size();) {
      const pdf417::Escape e = pdf417::ReadEscape(data, k);
      k += e.Length;
      // (A number above the range is dropped by the encoder: no ECI.)
      if (e.Kind == pdf417::EscapeKind::kEci && e.Value <= pdf417::kMaxEci) text.OwnEci = true;
      // Only escapes that stand for a byte are fed, so a UTF-8 character written as several byte
      // escapes is still judged as a whole.
      if (e.Kind == pdf417::EscapeKind::kCharacter || e.Kind == pdf417::EscapeKind::kByte)
        utf8.Feed(static_cast<std::uint8_t>(e.Value));
    }
  }
  text.Utf8 = utf8.Valid();
  text.BeyondAscii = utf8.BeyondAscii();
  return text;
}

std::optional<std::uint32_t> ChooseEci(const EciChoice& choice, const DataText& text,
                                       bool fileIsUtf8) {
  switch (choice.Mode) {
    case EciChoice::Kind::None:
      return std::nullopt;
    case EciChoice::Kind::Given:
      return choice.Number;
    case EciChoice::Kind::Auto:
      break;
  }
  // Valid UTF-8 in a file that is not UTF-8 throughout stays unmarked: the bytes C3 A9, for one,
  // are also two Latin-1 characters.
  if (text.OwnEci || !fileIsUtf8 || !text.Utf8 || !text.BeyondAscii) return std::nullopt;
  return pdf417::kUtf8Eci;
}

std::string MarkedText(std::string_view piece, bool escapes, std::optional<std::uint32_t> eci) {
  // The encoder always reads escapes: doubled tildes make it take the bytes as they are.
  std::string text = escapes ? std::string(piece) : pdf417::DoubleTildes(piece);
  if (!eci) return text;
  // Literal data has no reader initialisation: its leading ~3 became ~~3 above, and the ECI goes
  // to the very front.
  const bool init =
      escapes && !piece.empty() && pdf417::ReadEscape(piece, 0).Kind == pdf417::EscapeKind::kReaderInit;
  text.insert(init ? 2 : 0, pdf417::EciEscape(*eci));
  return text;
}

std::string Utf8Note(const std::string& subject, bool plural) {
  const char* them = plural ? "them" : "it";
  return "pdf417: " + subject + " UTF-8 text: marked with ECI 26 so that readers show " + them +
         " right (--eci none leaves " + them + " unmarked)\n";
}

}  // namespace cli
