// The message of every error code.
#include "cgi/pages.h"

namespace cgi {

// Returns string literals, so the pointer is never null, needs no freeing and stays valid, and the
// call works even when memory is exhausted. The FastCGI failure line relies on that. It formats
// the text into a 160-byte stack buffer, so a message much longer than 100 characters would be cut
// there.
const char* ErrorText(ErrorCode code) {
  switch (code) {
    case 0: return "Ok.";
    case 1: return "Error: Invalid argument.";
    case 2: return "Error: Fail.";
    case 3: return "Error: Invalid compaction mode.";
    case 4: return "Error: Invalid data to encode.";
    case 5: return "Error: Some of the characters cannot be encoded in the TEXT mode.";
    case 6: return "Error: Some of the characters cannot be encoded in the NUMERIC mode.";
    case 7: return "Error: Data count above 928.";
    case 8: return "Error: Columns number should be from 1 to 30 (or 0-auto).";
    case 9: return "Error: Rows number should be from 3 to 90 (or 0-auto).";
    case 10: return "Error: Columns and rows cannot be null.";
    case 11: return "Error: Data to encode too large.";
    case 12: return "Error: The data cannot be encoded in these column and row numbers.";
    case 13: return "Error: Data cannot be encoded in this size.";
    case 14: return "Error: Columns number too large (or increase width/height).";
    case 15: return "Error: Rows number too large (or increase height/width).";
    case 17: return "Error: Invalid Macro PDF segment index.";
    case 18: return "Error: Macro PDF segment index cant be higher than segment count.";
    case 19: return "Error: Invalid Macro PDF File ID.";
    case 20: return "Error: Invalid Macro PDF File Name.";
    case 21: return "Error: Invalid Macro PDF File size.";
    case 22: return "Error: Invalid Macro PDF File checksum.";
    case 23: return "Error: Invalid Macro PDF time stamp.";
    case 24: return "Error: Output file name cant be empty.";
    case 25: return "Error: Cant open output file.";
    case 26: return "Error: Cant close output file.";
    case 27: return "Error: Unknown exception.";
    case 28: return "Error: Cant initialize PNG creator";
    // Lies above the largest 32-bit int, hence the unsigned suffix. A status carried as an int
    // holds it as a negative number, and the cast back to an unsigned 32-bit code restores it.
    case 0xC0050219u: return "Error: Invalid Macro PDF segment count.";
    // Also takes 16, the one gap between 0 and 28.
    default: return "Error: Unknown error.";
  }
}

}  // namespace cgi
