// The program's usage text and version line.
#pragma once

namespace cli {

extern const char kUsageText[];
extern const char kVersionText[];

}  // namespace cli
