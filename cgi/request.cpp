/*
 * Takes in the request text and looks parameters up in it. ReadRequest picks a reader by method;
 * the reader yields the text or a failure status, and for an over-long text only the answer of
 * DebugScanner is kept. RequestParams then searches the raw text and decodes just the value it
 * found, so an encoded "&" inside a value is not mistaken for a separator. DebugScanner repeats
 * the matching rules of Lookup, and the two must change together.
 */
#include "cgi/request.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "cgi/conversions.h"
#include "pdf417/ascii.h"

namespace cgi {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `lower` must already be in lower case, as only `text` is folded. Prefixes fail in both
// directions: "pos" ends short of "post", and "posts" runs past it.
bool EqualsIgnoringCase(const char* text, std::string_view lower) {
  std::size_t i = 0;
  for (; text[i] != '\0'; ++i) {
    if (i == lower.size() || AsciiLower(text[i]) != lower[i]) return false;
  }
  return i == lower.size();
}

// Finds what Lookup("debug") would find, fed the text piece by piece: a
// "debug=" at the start or an "&debug=" further on, followed by at least one
// more byte of the text. The text ends at its first zero byte.
class DebugScanner {
 public:
  void Feed(const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n && !ended_ && !found_; ++i) Step(data[i]);
  }
  bool Found() const { return found_; }

 private:
  static constexpr std::string_view kPair = "&debug=";

  void Step(char c) {
    if (c == '\0') {
      ended_ = true;
      return;
    }
    if (pending_) {
      found_ = true;
      return;
    }
    // A ring of the last seven bytes is enough to recognise the pair, even when it is split
    // between two Feed calls.
    tail_[position_ % kPair.size()] = c;
    ++position_;
    if (position_ == kPair.size() - 1 && EndsWith(kPair.substr(1))) pending_ = true;
    // At least eight bytes put the "&" at index 1 or later, where Lookup starts its search:
    // "a&debug=1" is found, "&debug=1" at the very start is not.
    if (position_ >= kPair.size() + 1 && EndsWith(kPair)) pending_ = true;
  }

  bool EndsWith(std::string_view s) const {
    for (std::size_t i = 0; i < s.size(); ++i) {
      const std::size_t at = position_ - s.size() + i;
      if (tail_[at % kPair.size()] != s[i]) return false;
    }
    return true;
  }

  char tail_[kPair.size()] = {};
  std::size_t position_ = 0;  // bytes seen so far
  bool pending_ = false;      // "debug=" seen; one more byte confirms it
  bool ended_ = false;
  bool found_ = false;
};

RequestText Refused() { return RequestText{1, {}, false}; }

RequestText ReadPost(CgiIo& io) {
  const char* lengthText = io.GetEnv("CONTENT_LENGTH");
  if (lengthText == nullptr) return Refused();
  const std::int64_t declared = AtoiSaturating64(lengthText);
  if (declared < 1) return Refused();
  const auto total = static_cast<std::uint64_t>(declared);

  // The first kMaxRequestLength + 1 bytes decide the length check; the rest
  // is only counted (and scanned for debug).
  RequestText request;
  // A body of 10000 bytes keeps 3601 here and leaves 6399 to the chunk loop.
  const std::size_t keep =
      static_cast<std::size_t>(std::min<std::uint64_t>(total, kMaxRequestLength + 1));
  request.Text.resize(keep);
  DebugScanner scanner;
  std::uint64_t received = 0;
  while (received < keep) {
    const std::size_t got = io.ReadInput(request.Text.data() + received, keep - received);
    if (got == 0) return Refused();
    scanner.Feed(request.Text.data() + received, got);
    received += got;
  }
  if (received < total) {
    constexpr std::size_t kChunk = 64 * 1024;
    std::unique_ptr<char[]> chunk(new char[kChunk]);
    while (received < total) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, total - received));
      const std::size_t got = io.ReadInput(chunk.get(), want);
      if (got == 0) return Refused();
      scanner.Feed(chunk.get(), got);
      received += got;
    }
  }
  // Cuts at the first zero byte before the length is judged, so a long body with an early zero
  // byte is accepted.
  request.Text.resize(std::strlen(request.Text.c_str()));
  if (request.Text.size() > kMaxRequestLength) {
    return RequestText{4, {}, scanner.Found()};
  }
  return request;
}

RequestText ReadGet(CgiIo& io) {
  const char* query = io.GetEnv("QUERY_STRING");
  if (query == nullptr) return Refused();
  const std::size_t length = std::strlen(query);
  if (length > kMaxRequestLength) {
    DebugScanner scanner;
    scanner.Feed(query, length);
    return RequestText{4, {}, scanner.Found()};
  }
  return RequestText{0, std::string(query, length), false};
}

int DigitValue(char c) {
  if (pdf417::IsAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 0;
}

// In place; the output is never longer than the input.
void DecodeValue(char* value, std::size_t n) {
  // `out` never passes `in`, so no byte is overwritten before it is read. "%41" gives 4 << 4 | 1 =
  // 0x41, the letter A. The closing zero needs a buffer of n + 1 bytes.
  std::size_t out = 0;
  for (std::size_t in = 0; in < n;) {
    const char c = value[in];
    if (c == '+') {
      value[out++] = ' ';
      ++in;
    } else if (c == '%' && n - in >= 3) {
      const int byte = ((DigitValue(value[in + 1]) << 4) | DigitValue(value[in + 2])) & 0xFF;
      value[out++] = static_cast<char>(byte);
      in += 3;
    } else {
      value[out++] = c;
      ++in;
    }
  }
  value[out] = '\0';
}

}  // namespace

RequestText ReadRequest(CgiIo& io) {
  const char* method = io.GetEnv("REQUEST_METHOD");
  if (method == nullptr) return Refused();
  if (EqualsIgnoringCase(method, "post")) return ReadPost(io);
  if (EqualsIgnoringCase(method, "get")) return ReadGet(io);
  return Refused();
}

// No decoded value is longer than the text, so length_ + 1 bytes hold any of them with its zero.
// The buffer is sized from length_, which must stay declared before it.
RequestParams::RequestParams(const char* text)
    : text_(text), length_(std::strlen(text)), valueBuffer_(new char[length_ + 1]) {
  valueBuffer_[0] = '\0';
}

std::int32_t RequestParams::Length() const {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(length_, std::numeric_limits<std::int32_t>::max()));
}

const char* RequestParams::Lookup(const char* name) {
  const std::size_t n = std::strlen(name);
  if (length_ == 0) return nullptr;
  std::size_t start = 0;
  bool found = false;
  // The length is tested first so that the comparisons stay inside the text; for the text "debug="
  // it is 6 > 6, which fails.
  if (length_ > n + 1 && std::memcmp(text_, name, n) == 0 && text_[n] == '=') {
    start = n + 1;
    found = true;
  }
  for (std::size_t p = 1; !found && p < length_; ++p) {
    if (text_[p] == '&' && length_ - p > n + 2 && std::memcmp(text_ + p + 1, name, n) == 0 &&
        text_[p + 1 + n] == '=') {
      // Looking up b in "a=1&b=22" finds the "&" at 3, so the value starts at 6 and is 8 - 6 = 2
      // bytes long.
      start = p + n + 2;
      found = true;
    }
  }
  if (!found) return nullptr;
  const char* end = static_cast<const char*>(std::memchr(text_ + start, '&', length_ - start));
  const std::size_t valueLength =
      (end != nullptr ? static_cast<std::size_t>(end - text_) : length_) - start;
  std::memcpy(valueBuffer_.get(), text_ + start, valueLength);
  DecodeValue(valueBuffer_.get(), valueLength);
  return valueBuffer_.get();
}

}  // namespace cgi
