// Fuzzes the request text: every parameter the handler reads is looked up
// and its decoded value must fit the lookup buffer with its zero. The same
// text, made over-long, also goes through the intake, whose streaming scan
// for debug must agree with Lookup on the whole text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cgi/cgi_io.h"
#include "cgi/request.h"

namespace {

constexpr const char* kNames[] = {"w",     "h",     "xdim",   "data",   "cmode", "ecl",
                                  "col",   "row",   "cpdf",   "angle",  "quiet", "alignh",
                                  "alignv", "bcolor", "fcolor", "y2x",   "help",  "debug"};

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckLookups(const std::string& text) {
  cgi::RequestParams params(text.c_str());
  const std::size_t length = std::strlen(text.c_str());
  Check(static_cast<std::size_t>(params.Length()) == length);

  const char* previous = nullptr;
  for (const char* name : kNames) {
    const char* value = params.Lookup(name);
    if (value == nullptr) continue;
    // Every value is a proper part of the text, so it is shorter than it; a
    // value running past the buffer would trip the address sanitizer here.
    Check(std::strlen(value) < length);
    // All values share one buffer.
    Check(previous == nullptr || previous == value);
    previous = value;
  }
}

// A GET or POST request whose body arrives in reads of at most `chunk` bytes.
class IntakeIo final : public cgi::CgiIo {
 public:
  IntakeIo(bool post, const std::string& body, std::size_t chunk)
      : post_(post), body_(body), length_(std::to_string(body.size())), chunk_(chunk) {}
  const char* GetEnv(const char* name) override {
    if (std::strcmp(name, "REQUEST_METHOD") == 0) return post_ ? "POST" : "GET";
    if (std::strcmp(name, "CONTENT_LENGTH") == 0) return length_.c_str();
    if (std::strcmp(name, "QUERY_STRING") == 0) return body_.c_str();
    return nullptr;
  }
  std::size_t ReadInput(char* buffer, std::size_t n) override {
    const std::size_t take = std::min({n, chunk_, body_.size() - pos_});
    std::memcpy(buffer, body_.data() + pos_, take);
    pos_ += take;
    return take;
  }
  bool WriteOutput(const char*, std::size_t) override { return true; }

 private:
  bool post_;
  const std::string& body_;
  std::string length_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

void CheckIntake(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  // Byte 0: where the filler goes and the method; byte 1: the read size.
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t split = rest.empty() ? 0 : data[0] % (rest.size() + 1);
  std::string body(rest.substr(0, split));
  body.append(cgi::kMaxRequestLength + 1 - std::min(rest.size(), cgi::kMaxRequestLength), 'x');
  body.append(rest.substr(split));
  const bool post = (data[0] & 0x80) != 0;
  const std::size_t chunk = 1 + data[1] * 37u;

  IntakeIo io(post, body, chunk);
  const cgi::RequestText request = cgi::ReadRequest(io);
  // Both methods see the text up to its first zero byte.
  const std::string text(body.c_str());
  if (text.size() > cgi::kMaxRequestLength) {
    Check(request.ExitStatus == 4);
    cgi::RequestParams params(text.c_str());
    Check(request.OverlongHasDebug == (params.Lookup("debug") != nullptr));
  } else {
    Check(request.ExitStatus == 0 && request.Text == text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The handler hands over a zero-terminated copy; an embedded zero ends it.
  CheckLookups(std::string(reinterpret_cast<const char*>(data), size));
  CheckIntake(data, size);
  return 0;
}
