// Exit statuses of the program.
#pragma once

#include "pdf417/error_code.h"

namespace cli {

inline constexpr int kExitOk = 0;
// 0xC0050219 does not fit an exit status; 16 is the one code without a message.
inline constexpr int kExitMacroSegmentCount = 16;
inline constexpr int kExitUsage = 64;    // as sysexits' EX_USAGE
inline constexpr int kExitNoInput = 66;  // as sysexits' EX_NOINPUT
inline constexpr int kExitSoftware = 70; // a code the program does not know

// The exit status for an error code: the code itself where it fits.
int ExitStatusFor(pdf417::ErrorCode code);

}  // namespace cli
