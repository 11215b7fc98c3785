#include "cli/escape_cuts.h"

#include <cstddef>

namespace cli {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsHex(char ch) {
  return IsDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// Length of the escape sequence or character at k, by the encoder's rules.
std::size_t TokenLength(std::string_view d, std::size_t k) {
  const std::size_t n = d.size();
  if (d[k] != '~' || k + 1 >= n) return 1;
  switch (d[k + 1]) {
    case '3':
      return k == 0 ? 2 : 1;
    case '7':
      if (k + 7 < n) {
        for (std::size_t i = k + 2; i <= k + 7; ++i) {
          if (!IsDigit(d[i])) return 1;
        }
        return 8;
      }
      return 1;
    case 'N':
    case 'R':
    case 'T':
    case '~':
      return 2;
    case 'X':
    case 'x':
      return k + 3 < n && IsHex(d[k + 2]) && IsHex(d[k + 3]) ? 4 : 1;
    default:
      return 1;
  }
}

}  // namespace

std::vector<bool> EscapeCutPoints(std::string_view data) {
  std::vector<bool> cuts(data.size() + 1, false);
  for (std::size_t k = 0; k < data.size(); k += TokenLength(data, k)) cuts[k] = true;
  cuts[data.size()] = true;
  for (std::size_t p = 1; p + 1 < data.size(); ++p) {
    if (cuts[p] && data[p] == '~' && data[p + 1] == '3') cuts[p] = false;
  }
  return cuts;
}

}  // namespace cli
