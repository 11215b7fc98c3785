// Result codes shared by every subsystem. 0 is success; callers stop at the
// first non-zero code and pass it on unchanged.
#pragma once

#include <cstdint>

namespace pdf417 {

using ErrorCode = std::uint32_t;

enum : ErrorCode {
  kOk = 0,
  kInvalidArgument = 1,
  kFail = 2,
  kInvalidCompactionMode = 3,
  kInvalidDataToEncode = 4,
  kTextModeCharacters = 5,
  kNumericModeCharacters = 6,
  kDataCountAbove928 = 7,
  kColumnsOutOfRange = 8,
  kRowsOutOfRange = 9,
  kColumnsAndRowsNull = 10,
  kDataTooLarge = 11,
  kGridTooSmall = 12,
  kDataCannotBeEncodedInSize = 13,
  kColumnsTooLarge = 14,
  kRowsTooLarge = 15,
  kMacroSegmentIndex = 17,
  kMacroIndexAboveCount = 18,
  kMacroFileId = 19,
  kMacroFileName = 20,
  kMacroFileSize = 21,
  kMacroChecksum = 22,
  kMacroTimeStamp = 23,
  kOutputFileNameEmpty = 24,
  kCantOpenOutputFile = 25,
  kCantCloseOutputFile = 26,
  kUnknownException = 27,
  kCantInitializePng = 28,
  kMacroSegmentCount = 0xC0050219u,
};

}  // namespace pdf417
