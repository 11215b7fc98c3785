// Item-stream builders for the encoder tests: a data byte, a control
// codeword, and a text as data items.
#pragma once

#include <cstdint>
#include <string_view>

#include "pdf417/codeword_item.h"

namespace pdf417::testing {

inline CodewordItem D(std::uint8_t b) { return CodewordItem::Data(b); }
inline CodewordItem C(std::uint16_t v) { return CodewordItem::Control(v); }
inline ItemStream Items(std::string_view text) {
  ItemStream s;
  for (char c : text) s.push_back(D(static_cast<std::uint8_t>(c)));
  return s;
}

}  // namespace pdf417::testing
