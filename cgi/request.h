// Request intake: the request text from QUERY_STRING or the POST body, and
// lookup of form-encoded parameters on that raw text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "cgi/cgi_io.h"

namespace cgi {

// Longest accepted request text, in raw (still encoded) bytes.
inline constexpr std::size_t kMaxRequestLength = 3600;

struct RequestText {
  // 0: Text holds the request; 1: refused (bad method, missing or short
  // body, no QUERY_STRING); 4: the text is longer than kMaxRequestLength.
  int ExitStatus = 0;
  // The request up to its first zero byte; empty unless ExitStatus is 0.
  std::string Text;
  // Only for ExitStatus 4: whether Lookup("debug") would find the parameter
  // on the whole over-long text (found by a streaming scan, so an over-long
  // body is never held in memory).
  bool OverlongHasDebug = false;
};

// REQUEST_METHOD "get" or "post" in any letter case. POST: CONTENT_LENGTH is
// read like atoi (saturating) and must be 1 or more; exactly that many bytes
// are consumed from standard input, never more, and fewer before end of input
// refuse the request. At most kMaxRequestLength + 1 bytes of a body are kept:
// the rest is read in chunks and counted, so a huge CONTENT_LENGTH costs no
// memory. A text is measured up to its first zero byte.
RequestText ReadRequest(CgiIo& io);

class RequestParams {
 public:
  // Borrows `text` (zero-terminated); it must outlive this object.
  explicit RequestParams(const char* text);
  RequestParams(const RequestParams&) = delete;
  RequestParams& operator=(const RequestParams&) = delete;

  // Decoded value of the leftmost `name=` pair, or nullptr when absent. Only
  // "&" separates pairs; the name is compared byte for byte on the raw text;
  // a pair at the very start needs no "&", and a pair whose "=" is the last
  // byte of the whole text is not found. The value runs to the next "&" and
  // is decoded: "+" is a blank, "%" and two characters c1 c2 give the byte
  // (v(c1) << 4 | v(c2)) & 0xFF with v = 0-9 for digits, 10-35 for letters of
  // either case and 0 otherwise. An incomplete escape at the end of the value
  // ("%" or "%" and one character) is copied unchanged, so "a%4" stays "a%4".
  // A decoded zero byte ends the value. The returned text lives until the
  // next successful Lookup.
  const char* Lookup(const char* name);
  // Bytes of the request text before its terminating zero.
  std::int32_t Length() const;

 private:
  const char* text_;
  std::size_t length_;
  std::unique_ptr<char[]> valueBuffer_;
};

}  // namespace cgi
