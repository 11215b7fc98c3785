// Where data with tilde escapes may be cut into segments without changing
// what any piece means.
#pragma once

#include <string_view>
#include <vector>

namespace cli {

// Entry p (0..size) is true when data may be cut before byte p: never inside
// an escape sequence, and never before a literal "~" that is followed by "3"
// (at the head of a segment that would turn into reader initialisation).
std::vector<bool> EscapeCutPoints(std::string_view data);

}  // namespace cli
