// --split: data that fits one symbol as one symbol, else a series of Macro
// PDF417 segments, each as large a piece as fits.
#pragma once

#include "cli/run_context.h"

namespace cli {

// Returns the exit status.
int RunSplit(const RunContext& run);

}  // namespace cli
