// --explain: what the encoder chose, told in lines for standard error.
#pragma once

#include <string>

#include "pdf417/barcode.h"
#include "pdf417/error_code.h"

namespace cli {

// The runs and their compaction modes, the codeword budget, the grid and the
// EC level of the symbol `barcode` last encoded, as its encode report tells
// them; when `result` (the encode's or the picture's) is not 0, what was
// needed and which setting to change.
std::string Explain(const pdf417::Pdf417Barcode& barcode, pdf417::ErrorCode result);

}  // namespace cli
