// The program's usage text and version line.
#pragma once

#include <string>

namespace cli {

// Names, defaults and accepted values come from the parameter table. Made on
// first use: a run that never shows it does not pay for it.
const std::string& UsageText();
extern const char kVersionText[];
// The line after a usage error's message.
extern const char kTryHelpText[];

}  // namespace cli
