// Byte compaction: 924 when the byte count is a multiple of six, else 901;
// six bytes become five base-900 codewords, a remainder byte one codeword.
#pragma once

#include <cstddef>

namespace pdf417 {

inline constexpr std::size_t kByteGroupSize = 6;

}  // namespace pdf417
