// The program's main flow: one request in, one response and an exit status out.
#pragma once

#include "cgi/cgi_io.h"

namespace cgi {

// Serves one request through `io` and returns the process's exit status.
int HandleRequest(CgiIo& io);

}  // namespace cgi
