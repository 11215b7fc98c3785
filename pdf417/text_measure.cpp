#include "pdf417/text_measure.h"

#include <cstddef>
#include <limits>

#include "pdf417/character_sets.h"
#include "pdf417/escapes.h"
#include "pdf417/limits.h"

namespace pdf417 {
namespace {

int Counted(std::size_t n) {
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(n < kMax ? n : kMax);
}

}  // namespace

TextMeasure MeasureText(std::string_view data) {
  TextMeasure m;
  std::size_t bytes = 0;
  std::size_t characters = 0;
  bool counted = true;
  // Before any ECI a reader chooses the set, and only ASCII reads the same
  // in all of them.
  // Under an ECI this program does not know, nothing tells what a
  // character is.
  bool underEci = false;
  const CharacterSet* set = nullptr;
  CharacterReader reader;
  auto endStretch = [&] {
    if (set && !reader.Valid()) m.Invalid = true;
    const bool known = set ? reader.Valid() : !underEci && !reader.BeyondAscii();
    if (known) {
      characters += reader.Characters();
    } else {
      counted = false;
    }
  };
  for (std::size_t k = 0; k < data.size();) {
    const Escape e = ReadEscape(data, k);
    k += e.Length;
    if (e.Kind == EscapeKind::kReaderInit) continue;
    if (e.Kind == EscapeKind::kEci) {
      if (e.Value > kMaxEci) continue;  // the encoder drops it
      endStretch();
      if (m.Ecis++ == 0) m.Eci = e.Value;
      underEci = true;
      set = FindCharacterSet(e.Value);
      reader = CharacterReader(set);
      continue;
    }
    ++bytes;
    reader.Feed(static_cast<std::uint8_t>(e.Value));
  }
  endStretch();
  m.Bytes = Counted(bytes);
  if (counted) m.Characters = Counted(characters);
  return m;
}

}  // namespace pdf417
