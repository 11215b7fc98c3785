// What a request handler sees of its request: the environment, standard
// input and standard output. The program passes its process's own (CGI) or
// those of one FastCGI request (FcgiIo); tests and fuzzers pass their own.
#pragma once

#include <cstddef>

namespace cgi {

class CgiIo {
 public:
  virtual ~CgiIo() = default;
  // Value of an environment variable, or nullptr when it is not set.
  virtual const char* GetEnv(const char* name) = 0;
  // Reads up to n bytes of standard input; returns how many arrived (0 at end).
  virtual std::size_t ReadInput(char* buffer, std::size_t n) = 0;
  // Writes all n bytes to standard output; false when that fails.
  virtual bool WriteOutput(const char* data, std::size_t n) = 0;
};

// The process's own environment, stdin and stdout.
class ProcessIo final : public CgiIo {
 public:
  const char* GetEnv(const char* name) override;
  std::size_t ReadInput(char* buffer, std::size_t n) override;
  bool WriteOutput(const char* data, std::size_t n) override;
};

}  // namespace cgi
