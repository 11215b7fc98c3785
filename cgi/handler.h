// The program's main flow: one request in, one response and an exit status out.
#pragma once

#include "cgi/cgi_io.h"

namespace cgi {

// Exit statuses beyond the error codes of the encoder and renderer.
inline constexpr int kExitRefused = 1;           // bad method, missing or short body
inline constexpr int kExitResponseNotWritten = 26;  // stdout failed (closed, EPIPE)
inline constexpr int kExitException = 27;        // exhausted memory or another exception

// Serves one request through `io` and returns the process's exit status:
//   0   an image, or the help page (help parameter present)
//   1   request refused (method not GET/POST, CONTENT_LENGTH missing or
//       below 1, a body shorter than CONTENT_LENGTH, no QUERY_STRING)
//   4   request text longer than 3600 bytes
//   c   the failing error code of the encoder or the renderer (2, 5 to 12,
//       1 for the picture size, 14, 15, 28 for the raster or the PNG writer)
//   26  the image or the help page could not be written to standard output
//   27  an exception (in practice exhausted memory) ended the handling
// A failure writes nothing unless the request carries debug (any value),
// which writes the error page of its code instead; an over-long request
// writes the page for code 4 when the debug parameter is on it. The whole
// response is built in memory and written at once, so a response is either
// complete or absent. Keeps no state between calls.
int HandleRequest(CgiIo& io);

}  // namespace cgi
