// Fuzzes the request text: every parameter the handler reads is looked up
// and its decoded value must fit the lookup buffer with its zero.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cgi/request.h"

namespace {

constexpr const char* kNames[] = {"w",     "h",     "xdim",   "data",   "cmode", "ecl",
                                  "col",   "row",   "cpdf",   "angle",  "quiet", "alignh",
                                  "alignv", "bcolor", "fcolor", "y2x",   "help",  "debug"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The handler hands over a zero-terminated copy; an embedded zero ends it.
  const std::string text(reinterpret_cast<const char*>(data), size);
  cgi::RequestParams params(text.c_str());
  const std::size_t length = std::strlen(text.c_str());
  if (static_cast<std::size_t>(params.Length()) != length) std::abort();

  const char* previous = nullptr;
  for (const char* name : kNames) {
    const char* value = params.Lookup(name);
    if (value == nullptr) continue;
    // Every value is a proper part of the text, so it is shorter than it; a
    // value running past the buffer would trip the address sanitizer here.
    if (std::strlen(value) >= length) std::abort();
    // All values share one buffer.
    if (previous != nullptr && previous != value) std::abort();
    previous = value;
  }
  return 0;
}
