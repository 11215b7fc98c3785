// One symbol: the data, the settings and the Macro fields as given, to a
// file or standard output.
#pragma once

#include "cli/options.h"
#include "cli/run_context.h"

namespace cli {

// `macro` null: no Macro PDF417 control block. Returns the exit status.
int RunSingle(const RunContext& run, const MacroOptions* macro);

}  // namespace cli
