// What a symbol is made of when nothing else is set: the barcode object's
// defaults, which the front ends' settings and texts start from as well.
#pragma once

#include <cstdint>
#include <string_view>

#include "pdf417/limits.h"

namespace pdf417 {

// Encoding.
inline constexpr std::string_view kDefaultData = "1234567";
inline constexpr std::int32_t kDefaultCompactionMode = 0;  // automatic
inline constexpr std::int32_t kDefaultDataColumns = 3;
inline constexpr std::int32_t kDefaultDataRows = 0;  // as many as the data needs
inline constexpr std::int32_t kDefaultErrorCorrectionLevel = kAutomaticEcLevel;
inline constexpr bool kDefaultCompactPDF = false;

// Drawing. Colours are 0x00BBGGRR (red in the low byte).
inline constexpr std::int32_t kDefaultOrientation = 0;
inline constexpr std::uint32_t kDefaultBackColor = 0xFFFFFF;  // white
inline constexpr std::uint32_t kDefaultForeColor = 0x000000;  // black
inline constexpr bool kDefaultQuietZone = true;
inline constexpr std::int32_t kDefaultAlignH = 1;  // centre
inline constexpr std::int32_t kDefaultAlignV = 1;  // centre
inline constexpr double kDefaultY2XRatio = 4.0;

// Macro PDF417. File size and checksum are optional fields: -1 leaves them
// out of the control block.
inline constexpr bool kDefaultMacroPDF = false;
inline constexpr std::int32_t kDefaultMacroSegmentIndex = kMinMacroSegment;
inline constexpr std::int32_t kDefaultMacroSegmentCount = 2;
inline constexpr std::string_view kDefaultMacroFileId = "#001";
inline constexpr std::int32_t kMacroFieldAbsent = -1;
inline constexpr std::int32_t kDefaultMacroFileSize = kMacroFieldAbsent;
inline constexpr std::int32_t kDefaultMacroChecksum = kMacroFieldAbsent;

}  // namespace pdf417
