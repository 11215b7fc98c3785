// Colours as requests and options write them (RRGGBB: red in the high byte)
// and as the barcode object and the raster hold them (0x00BBGGRR: red in the
// low byte).
#pragma once

#include <cstdint>
#include <string>

namespace render {

// RRGGBB -> 0x00BBGGRR; bits above the 24th are dropped.
constexpr std::uint32_t ColourFromRgb(std::uint32_t rgb) {
  const std::uint32_t red = (rgb >> 16) & 0xFF;
  const std::uint32_t green = (rgb >> 8) & 0xFF;
  const std::uint32_t blue = rgb & 0xFF;
  return red | (green << 8) | (blue << 16);
}

// 0x00BBGGRR -> RRGGBB: swapping red and blue is its own inverse.
constexpr std::uint32_t RgbFromColour(std::uint32_t colour) { return ColourFromRgb(colour); }

// A colour (0x00BBGGRR) as six lower-case hexadecimal digits RRGGBB.
std::string RgbHex(std::uint32_t colour);

}  // namespace render
