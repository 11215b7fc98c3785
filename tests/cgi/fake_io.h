// An in-memory CgiIo for driving the handler inside the test process.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <string>

#include "cgi/cgi_io.h"

namespace cgitest {

class FakeIo : public cgi::CgiIo {
 public:
  std::map<std::string, std::string> Env;
  std::string Input;
  // Bytes of input beyond `Input`, generated on demand (a body too large to
  // hold), each 'a'.
  std::uint64_t ExtraInput = 0;
  // Largest n any ReadInput asked for (shows the chunking).
  std::size_t LargestRead = 0;
  std::uint64_t Consumed = 0;
  std::string Output;
  int Writes = 0;
  bool FailWrites = false;
  bool ThrowOnGetEnv = false;
  bool ThrowOnFirstWrite = false;

  const char* GetEnv(const char* name) override {
    if (ThrowOnGetEnv) throw std::bad_alloc();
    const auto it = Env.find(name);
    return it == Env.end() ? nullptr : it->second.c_str();
  }
  std::size_t ReadInput(char* buffer, std::size_t n) override {
    LargestRead = std::max(LargestRead, n);
    std::size_t got = 0;
    if (Consumed < Input.size()) {
      got = static_cast<std::size_t>(std::min<std::uint64_t>(n, Input.size() - Consumed));
      std::copy_n(Input.data() + Consumed, got, buffer);
    } else if (Consumed < Input.size() + ExtraInput) {
      got = static_cast<std::size_t>(std::min<std::uint64_t>(n, Input.size() + ExtraInput - Consumed));
      std::fill_n(buffer, got, 'a');
    }
    Consumed += got;
    return got;
  }
  bool WriteOutput(const char* data, std::size_t n) override {
    ++Writes;
    if (ThrowOnFirstWrite && Writes == 1) throw std::bad_alloc();
    if (FailWrites) return false;
    Output.append(data, n);
    return true;
  }
};

}  // namespace cgitest
