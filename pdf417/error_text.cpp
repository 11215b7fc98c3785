/*
 * Turns a result code into fixed message text by scanning a constant table of code and text pairs
 * from the top until one matches. The codes have gaps (16 is not used, and the segment count code
 * is 0xC0050219), so the table is searched by value and cannot be indexed by code. Each return
 * path hands out a string literal, so the caller never gets null, must not free the text and may
 * keep the pointer.
 */
#include "pdf417/error_text.h"

namespace pdf417 {
namespace {

struct CodeText {
  ErrorCode Code;
  const char* Text;
};

// The scan stops at the first match, so a second row for the same code would never be seen. A new
// code without a row still compiles and gets the fallback text.
constexpr CodeText kErrorTexts[] = {
    {kOk, "Ok."},
    {kInvalidArgument, "Error: Invalid argument."},
    {kFail, "Error: Fail."},
    {kInvalidCompactionMode, "Error: Invalid compaction mode."},
    {kInvalidDataToEncode, "Error: Invalid data to encode."},
    {kTextModeCharacters, "Error: Some of the characters cannot be encoded in the TEXT mode."},
    {kNumericModeCharacters, "Error: Some of the characters cannot be encoded in the NUMERIC mode."},
    {kDataCountAbove928, "Error: Data count above 928."},
    {kColumnsOutOfRange, "Error: Columns number should be from 1 to 30 (or 0-auto)."},
    {kRowsOutOfRange, "Error: Rows number should be from 3 to 90 (or 0-auto)."},
    {kColumnsAndRowsNull, "Error: Columns and rows cannot be null."},
    {kDataTooLarge, "Error: Data to encode too large."},
    {kGridTooSmall, "Error: The data cannot be encoded in these column and row numbers."},
    {kDataCannotBeEncodedInSize, "Error: Data cannot be encoded in this size."},
    {kColumnsTooLarge, "Error: Columns number too large (or increase width/height)."},
    {kRowsTooLarge, "Error: Rows number too large (or increase height/width)."},
    {kMacroSegmentIndex, "Error: Invalid Macro PDF segment index."},
    {kMacroIndexAboveCount, "Error: Macro PDF segment index cant be higher than segment count."},
    {kMacroFileId, "Error: Invalid Macro PDF File ID."},
    {kMacroFileName, "Error: Invalid Macro PDF File Name."},
    {kMacroFileSize, "Error: Invalid Macro PDF File size."},
    {kMacroChecksum, "Error: Invalid Macro PDF File checksum."},
    {kMacroTimeStamp, "Error: Invalid Macro PDF time stamp."},
    {kOutputFileNameEmpty, "Error: Output file name cant be empty."},
    {kCantOpenOutputFile, "Error: Cant open output file."},
    {kCantCloseOutputFile, "Error: Cant close output file."},
    {kUnknownException, "Error: Unknown exception."},
    {kCantInitializePng, "Error: Cant initialize PNG creator"},
    {kMacroSegmentCount, "Error: Invalid Macro PDF segment count."},
};

}  // namespace

const char* ErrorText(ErrorCode code) {
  for (const CodeText& entry : kErrorTexts) {
    if (entry.Code == code) return entry.Text;
  }
  // A value such as 16 matches no row and ends here.
  return "Error: Unknown error.";
}

}  // namespace pdf417
