// Request intake: the request text from QUERY_STRING or the POST body, and
// lookup of form-encoded parameters on that raw text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "cgi/cgi_io.h"

namespace cgi {

inline constexpr std::size_t kMaxRequestLength = 3600;

struct RequestText {
  int ExitStatus = 0;  // 0: Text holds the request; 1 refused; 4 too long
  std::string Text;
};

RequestText ReadRequest(CgiIo& io);

class RequestParams {
 public:
  // Borrows `text` (zero-terminated); it must outlive this object.
  explicit RequestParams(const char* text);
  RequestParams(const RequestParams&) = delete;
  RequestParams& operator=(const RequestParams&) = delete;

  // Decoded value of the leftmost `name=` pair, or nullptr when absent. The
  // value lives until the next Lookup.
  const char* Lookup(const char* name);
  // Bytes of the request text before its terminating zero.
  std::int32_t Length() const { return length_; }

 private:
  const char* text_;
  std::int32_t length_;
  std::unique_ptr<char[]> valueBuffer_;
};

}  // namespace cgi
