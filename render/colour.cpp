/*
 * Turns a stored colour into text, filling six digits from the right, so 0x0000FF gives ff0000.
 */
#include "render/colour.h"

#include <cstddef>

#include "pdf417/ascii.h"

namespace render {

std::string RgbHex(std::uint32_t colour) {
  const std::uint32_t rgb = RgbFromColour(colour);
  std::string out(6, '0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[out.size() - 1 - i] = pdf417::LowerHexDigit(rgb >> (4 * i));
  }
  return out;
}

}  // namespace render
