// Which setting to change when an encode or a picture fails.
#pragma once

#include "pdf417/error_code.h"

namespace cli {

// A sentence naming the options to change, or nullptr for codes without one.
const char* FailureHint(pdf417::ErrorCode code);

}  // namespace cli
