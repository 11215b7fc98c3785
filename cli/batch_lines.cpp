/*
 * Splits the input at line feeds and keeps non-empty lines with their numbers; empty ones still
 * count, so "a\r\n\r\nb" gives a as 1 and b as 3.
 */
#include "cli/batch_lines.h"

namespace cli {

std::vector<BatchLine> BatchLines(std::string_view input) {
  std::vector<BatchLine> lines;
  std::size_t number = 0;
  while (!input.empty()) {
    ++number;
    const std::size_t lf = input.find('\n');
    std::string_view line = input.substr(0, lf);
    input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back({number, line});
  }
  return lines;
}

}  // namespace cli
