// The symbology's limits, in one place: the grid, the codeword budget, the
// error-correction levels and the Macro PDF417 segment numbers. Every unit
// that checks or states one of them reads it from here.
#pragma once

#include <cstdint>

namespace pdf417 {

// Grid: data columns and rows of a symbol.
inline constexpr int kMinColumns = 1;
inline constexpr int kMaxColumns = 30;
inline constexpr int kMinRows = 3;
inline constexpr int kMaxRows = 90;

// Codewords: a symbol holds at most 928 (data region and EC together); the
// data region (descriptor, data, pad, Macro block) at most 926; a codeword's
// value is 0..928.
inline constexpr int kMaxSymbolCodewords = 928;
inline constexpr int kMaxDataRegion = 926;
inline constexpr std::uint16_t kMaxCodewordValue = 928;

// Error-correction levels 0..8 give 2^(level + 1) codewords; 9 asks for the
// level to be chosen from the data.
inline constexpr int kMinEcLevel = 0;
inline constexpr int kMaxEcLevel = 8;
inline constexpr int kAutomaticEcLevel = 9;
constexpr int EcCodewordCount(int level) { return 2 << level; }
inline constexpr int kMaxEcCodewords = EcCodewordCount(kMaxEcLevel);

// Row width in modules: 17 per data column plus start, stop and both row
// indicators (compact: start, left indicator and the one-module stop).
inline constexpr int kModulesPerCodeword = 17;
inline constexpr int kRowOverheadModules = 69;
inline constexpr int kCompactRowOverheadModules = 35;

// ECI numbers: a symbol can carry 0..811799; the six digits of an escape
// reach 999999, and a number above the range is dropped.
inline constexpr std::uint32_t kMaxEci = 811799;

// Macro PDF417: segment index and count are 1..99999 (five digits).
inline constexpr std::int32_t kMinMacroSegment = 1;
inline constexpr std::int32_t kMaxMacroSegments = 99999;
// A file ID written "#" and groups of three digits: each group is one
// codeword, 000..899.
inline constexpr int kMaxFileIdGroup = 899;

}  // namespace pdf417
