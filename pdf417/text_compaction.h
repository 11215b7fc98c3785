// Text compaction: printable ASCII, HT, LF and CR as values 0..29 in the
// sub-modes Alpha, Lower, Mixed and Punctuation, two values per codeword.
// Latches are taken only when the next character stays in the new sub-mode,
// otherwise the character is shifted.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pdf417/codeword_item.h"

namespace pdf417 {

// Text compaction sub-modes, as a bit set.
enum TextSubMode : std::uint8_t {
  kSubPunctuation = 1,
  kSubMixed = 2,
  kSubLower = 4,
  kSubAlpha = 8,
};

// Bytes 32..126, 9, 10 and 13.
bool IsTextChar(std::uint8_t byte);

struct TextCharClass {
  std::uint8_t value = 0;     // 0..29
  std::uint8_t subModes = 0;  // TextSubMode bits; 0 when not a text character
};
TextCharClass ClassifyTextChar(std::uint8_t byte);

// Appends 30*h + l for each pair (h, l); an odd last value is ignored
// (callers pad the count to even first).
inline void PackTextValues(std::span<const std::uint8_t> values, std::vector<std::uint16_t>& out) {
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    out.push_back(static_cast<std::uint16_t>(30 * values[i] + values[i + 1]));
  }
}

// The text encoder behind CompactText and EncodeTextRun. Collects the values
// of the run and writes them with PackTextValues. Starts in
// `startSubMode`; a byte shift (913 and the item after it) is written inline
// and the sub-mode carries on after it. When `cutByEci` is set, the run is
// followed by an ECI group inside text: an odd value count is completed with
// a latch instead of the pad 29 (which would shift the first character after
// the group), and `endSubMode` is the sub-mode the reader is left in.
// False for an empty run or a non-text data byte; codewords written before
// it (those of earlier byte shifts at least) stay in `out`.
bool EncodeText(std::span<const CodewordItem> run, std::vector<std::uint16_t>& out,
                std::uint8_t startSubMode, bool cutByEci, std::uint8_t& endSubMode);

}  // namespace pdf417
