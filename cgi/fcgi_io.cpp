#include "cgi/fcgi_io.h"

#include <algorithm>
#include <climits>

namespace cgi {

namespace {

// libfcgi counts in int.
int Piece(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

}  // namespace

const char* FcgiIo::GetEnv(const char* name) { return FCGX_GetParam(name, request_.envp); }

std::size_t FcgiIo::ReadInput(char* buffer, std::size_t n) {
  // 0 at the end of the input stream, and also when reading it failed.
  const int got = FCGX_GetStr(buffer, Piece(n), request_.in);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// libfcgi keeps the last 8 KiB or less in its buffer and sends them with the
// end of the request, in the same write: a failure then is not seen here,
// but neither could the web server, whose connection it is, see anything.
bool FcgiIo::WriteOutput(const char* data, std::size_t n) {
  while (n > 0 && !outputFailed_) {
    const int piece = Piece(n);
    if (FCGX_PutStr(data, piece, request_.out) != piece) {
      outputFailed_ = true;
      break;
    }
    data += piece;
    n -= static_cast<std::size_t>(piece);
    written_ += static_cast<std::size_t>(piece);
  }
  return !outputFailed_;
}

bool FcgiIo::WriteErrorLine(const char* line) {
  return FCGX_PutS(line, request_.err) >= 0 && FCGX_PutChar('\n', request_.err) >= 0 &&
         FCGX_FFlush(request_.err) == 0;
}

}  // namespace cgi
