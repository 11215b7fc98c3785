// The message of each error code, as the error page and the command line
// show it.
#pragma once

#include "pdf417/error_code.h"

namespace pdf417 {

// "Error: Unknown error." for a code without a message of its own.
const char* ErrorText(ErrorCode code);

}  // namespace pdf417
