#include "render/colour.h"

#include <cstddef>

namespace render {

std::string RgbHex(std::uint32_t colour) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::uint32_t rgb = RgbFromColour(colour);
  std::string out(6, '0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[out.size() - 1 - i] = kDigits[(rgb >> (4 * i)) & 0xF];
  }
  return out;
}

}  // namespace render
