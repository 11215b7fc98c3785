/*
 * Maps error codes to exit statuses, sending those without their own to kExitSoftware.
 */
#include "cli/exit_status.h"

namespace cli {

int ExitStatusFor(pdf417::ErrorCode code) {
  if (code == pdf417::kMacroSegmentCount) return kExitMacroSegmentCount;
  if (code <= pdf417::kCantInitializePng && code != 16) return static_cast<int>(code);
  return kExitSoftware;
}

}  // namespace cli
