// --batch: the input as lines, one symbol each.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace cli {

struct BatchLine {
  std::size_t Number = 0;  // 1 for the first line of the input
  std::string_view Text;   // without its line end
};

// The lines of `input`, ended by LF or CRLF (a last line needs neither).
// Empty lines make no symbol and are left out, but keep their numbers, so
// that a file's number is always its line's.
std::vector<BatchLine> BatchLines(std::string_view input);

}  // namespace cli
