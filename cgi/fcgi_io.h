// What the request handler sees of one FastCGI request: its parameters
// stand in for the environment, its input, output and error streams for
// standard input, standard output and standard error.
#pragma once

#include <fcgiapp.h>

#include <cstddef>

#include "cgi/cgi_io.h"

namespace cgi {

class FcgiIo final : public CgiIo {
 public:
  // Borrows an accepted request; it must outlive this object.
  explicit FcgiIo(FCGX_Request& request) : request_(request) {}

  const char* GetEnv(const char* name) override;
  std::size_t ReadInput(char* buffer, std::size_t n) override;
  bool WriteOutput(const char* data, std::size_t n) override;

  // Bytes of the response written so far, and whether a write failed.
  std::size_t BytesWritten() const { return written_; }
  bool OutputFailed() const { return outputFailed_; }
  // Writes `line` and a line feed to the request's error stream, which the
  // web server logs; false when that fails.
  bool WriteErrorLine(const char* line);

 private:
  FCGX_Request& request_;
  std::size_t written_ = 0;
  bool outputFailed_ = false;
};

}  // namespace cgi
