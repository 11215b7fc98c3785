#include "cli/escape_cuts.h"

#include <cstddef>

#include "pdf417/escapes.h"

namespace cli {

std::vector<bool> EscapeCutPoints(std::string_view data) {
  std::vector<bool> cuts(data.size() + 1, false);
  for (std::size_t k = 0; k < data.size(); k += pdf417::ReadEscape(data, k).Length) cuts[k] = true;
  cuts[data.size()] = true;
  // A piece that starts with "~3" would begin with reader initialisation.
  for (std::size_t p = 1; p < data.size(); ++p) {
    if (cuts[p] && pdf417::ReadEscape(data.substr(p), 0).Kind == pdf417::EscapeKind::kReaderInit)
      cuts[p] = false;
  }
  return cuts;
}

}  // namespace cli
