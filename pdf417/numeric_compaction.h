// Numeric compaction: 902, then groups of up to 44 digits, each prefixed with
// the digit 1 and written in base 900 (via the compile-time powers of ten).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pdf417 {

// Digits per numeric group.
inline constexpr std::size_t kNumericGroupDigits = 44;

}  // namespace pdf417
