// --batch: one symbol per line of the input, NAME-001.png for line 1.
#pragma once

#include "cli/run_context.h"

namespace cli {

// Returns the exit status.
int RunBatch(const RunContext& run);

}  // namespace cli
