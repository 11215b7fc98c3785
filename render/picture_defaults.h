// The picture a barcode request gets when it names no size, and the largest
// side it may name.
#pragma once

#include <cstdint>

namespace render {

inline constexpr std::int32_t kDefaultPictureWidth = 200;
inline constexpr std::int32_t kDefaultPictureHeight = 100;
// Module width in pixels of a picture sized to hold the symbol.
inline constexpr std::int32_t kDefaultModuleWidth = 2;
// A given picture side is 1 to this many pixels; a picture sized from the
// module width has no such bound (the raster's own bounds hold it).
inline constexpr std::int32_t kMaxGivenSide = 699;

}  // namespace render
