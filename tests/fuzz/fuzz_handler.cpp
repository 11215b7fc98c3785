// Fuzzes whole requests through HandleRequest with an in-memory process.
//
// Input: byte 0 picks the request method, byte 1 how CONTENT_LENGTH relates
// to the body and whether memory runs out while the request is read; the rest is the
// query string (GET) or the body (POST). Every exit status is accepted, but
// a response must be whole: one CGI header, and a PNG only with status 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "cgi/cgi_io.h"
#include "cgi/handler.h"
#include "render/rgb_raster.h"

namespace {

constexpr const char* kMethods[] = {"GET", "POST", "get", "PoSt", "HEAD", nullptr, "", "POST "};

class FuzzIo final : public cgi::CgiIo {
 public:
  FuzzIo(const char* method, std::string contentLength, bool hasContentLength,
         std::string_view payload, int throwAtCall)
      : method_(method),
        contentLength_(std::move(contentLength)),
        hasContentLength_(hasContentLength),
        payload_(payload),
        throwAtCall_(throwAtCall) {}

  const char* GetEnv(const char* name) override {
    Tick();
    if (std::strcmp(name, "REQUEST_METHOD") == 0) return method_;
    if (std::strcmp(name, "CONTENT_LENGTH") == 0)
      return hasContentLength_ ? contentLength_.c_str() : nullptr;
    if (std::strcmp(name, "QUERY_STRING") == 0) return payload_.c_str();
    return nullptr;
  }

  std::size_t ReadInput(char* buffer, std::size_t n) override {
    Tick();
    const std::size_t take = std::min(n, payload_.size() - readPos_);
    std::memcpy(buffer, payload_.data() + readPos_, take);
    readPos_ += take;
    return take;
  }

  bool WriteOutput(const char* data, std::size_t n) override {
    out_.append(data, n);
    return true;
  }

  const std::string& Output() const { return out_; }

 private:
  // Simulates memory running out during the intake, on the chosen call.
  void Tick() {
    if (++calls_ == throwAtCall_) throw std::bad_alloc();
  }

  const char* method_;
  std::string contentLength_;
  bool hasContentLength_;
  std::string payload_;
  std::size_t readPos_ = 0;
  std::string out_;
  int calls_ = 0;
  int throwAtCall_;
};

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

void CheckResponse(int status, const std::string& out) {
  // Success always has something to show for it.
  if (status == 0 && out.empty()) std::abort();
  if (out.empty()) return;
  constexpr std::string_view kPng = "Content-type: image/png\n\n";
  constexpr std::string_view kHtml = "Content-type: text/html\n\n";
  if (StartsWith(out, kPng)) {
    // An image is only ever the whole file of a successful request.
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    static constexpr char kIend[] = "\0\0\0\0IEND\xae\x42\x60\x82";
    const std::string_view png = std::string_view(out).substr(kPng.size());
    if (status != 0) std::abort();
    if (!StartsWith(png, std::string_view(kSignature, 8))) std::abort();
    if (png.size() < 33 || png.substr(png.size() - 12) != std::string_view(kIend, 12))
      std::abort();
    // No picture outgrows the raster bound, however it was asked for.
    const auto be32 = [&](std::size_t at) {
      std::uint32_t v = 0;
      for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<std::uint8_t>(png[at + k]);
      return v;
    };
    if (png.substr(12, 4) != "IHDR") std::abort();
    const std::uint64_t width = be32(16);
    const std::uint64_t height = be32(20);
    if (width < 1 || height < 1 || width > render::kMaxRasterSide ||
        height > render::kMaxRasterSide ||
        render::RasterMemory(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)) >
            render::kMaxRasterBytes)
      std::abort();
    return;
  }
  if (!StartsWith(out, kHtml)) std::abort();
  // One page, written once and to its end.
  if (out.find("Content-type:", 1) != std::string::npos) std::abort();
  if (out.size() < 16 || out.compare(out.size() - 15, 15, "</body></html>\n") != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const char* method = kMethods[data[0] % 8];
  const std::uint8_t shape = data[1];
  const std::string_view payload(reinterpret_cast<const char*>(data) + 2, size - 2);

  const std::string exact = std::to_string(payload.size());
  std::string contentLength;
  bool hasContentLength = true;
  switch (shape & 7) {
    case 0: contentLength = exact; break;
    case 1: contentLength = std::to_string(payload.size() + 1); break;  // body short
    case 2: contentLength = std::to_string(payload.size() / 2); break;  // body longer
    case 3: contentLength = "0"; break;
    case 4: contentLength = "-5"; break;
    case 5: hasContentLength = false; break;
    case 6: contentLength = "2147483647"; break;  // huge, body short
    case 7: contentLength = " +" + exact + "abc"; break;
  }
  // Values 1..4 throw on that I/O call; anything else never throws.
  const int throwAtCall = shape >> 3;

  FuzzIo io(method, contentLength, hasContentLength, payload, throwAtCall <= 4 ? throwAtCall : -1);
  const int status = cgi::HandleRequest(io);
  // A refused request writes nothing; status 1 with a page is the picture
  // size failure (code 1) in debug mode.
  if (status == 1 && !io.Output().empty() &&
      io.Output().find("Error: Invalid argument.") == std::string::npos)
    std::abort();
  CheckResponse(status, io.Output());
  return 0;
}
