// The pieces of one request, in process, so that each can be weighed against
// the others: parameter reading, encode, draw, PNG write, and the whole
// handler. The same kinds of request as in bench/whole-process:
//   a  the empty request (default symbol, 248 x 48)
//   b  1000 characters of mixed text, col=12
//   c  900 random bytes in byte mode, col=12
//   d  a 699 x 699 picture of a 10 x 90 symbol (800 characters of mixed text)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cgi/cgi_io.h"
#include "cgi/handler.h"
#include "cgi/request.h"
#include "cgi/request_settings.h"
#include "pdf417/barcode.h"
#include "render/barcode_image.h"
#include "render/draw.h"
#include "render/geometry.h"
#include "render/rgb_raster.h"
#include "support/hex.h"
#include "support/lcg.h"

namespace {

// Inputs come from a generator seeded the same way on each call, so a given case yields the same
// query in every benchmark and run, and their times can be compared. Cases 0 to 2 are the requests
// a to c; any other index falls to d.
std::string Query(int which) {
  using testsupport::MixedText;
  using testsupport::PercentEncode;
  testsupport::Lcg rng(417);
  switch (which) {
    case 0:
      return "";
    case 1:
      return "col=12&data=" + PercentEncode(MixedText(rng, 1000));
    case 2:
      return "cmode=3&col=12&data=" +
             testsupport::PercentEncodeAll(testsupport::NonZeroBytes(rng, 900));
    default:
      return "w=699&h=699&col=10&row=90&y2x=3&data=" + PercentEncode(MixedText(rng, 800));
  }
}

// The parameters as the handler reads them.
render::BarcodeSettings Settings(const std::string& query) {
  cgi::RequestParams params(query.c_str());
  // The results are not used here; the two lookups are made because the handler makes them, and
  // DoNotOptimize keeps their cost in the measurement.
  benchmark::DoNotOptimize(params.Lookup("help"));
  benchmark::DoNotOptimize(params.Lookup("debug"));
  return cgi::ReadSettings(params);
}

// Reports nothing itself: the outcome stays in the barcode, where CheckEncoded reads it.
void Encode(const render::BarcodeSettings& s, pdf417::Pdf417Barcode& barcode) {
  render::ApplySettings(s, barcode);
}

// Picture size as the handler gets it.
render::PixelRect Picture(const render::BarcodeSettings& s, const pdf417::Pdf417Barcode& barcode) {
  std::int32_t w = s.PictureWidth, h = s.PictureHeight;
  // Without a requested size the picture is measured from the symbol, so the barcode must already
  // be encoded. Case d gives w=699 and h=699 and skips this.
  if (!s.SizeGiven) {
    const auto size = render::GetPictureSize(barcode, s.ModuleWidth, 1, 1,
                                             static_cast<std::int32_t>(render::LengthUnit::Pixels),
                                             static_cast<std::int32_t>(render::LengthUnit::Pixels));
    w = static_cast<std::int32_t>(size.Width);
    h = static_cast<std::int32_t>(size.Height);
  }
  return render::PixelRect::FromLtrb(0, 0, w, h);
}

// SkipWithError only marks the run as failed and does not leave the function, so on false the
// caller must return or break out of its loop itself.
bool CheckEncoded(benchmark::State& state, const pdf417::Pdf417Barcode& barcode) {
  if (barcode.LastResult() == 0) return true;
  state.SkipWithError("the request does not encode");
  return false;
}

void BM_ReadParams(benchmark::State& state) {
  const std::string query = Query(static_cast<int>(state.range(0)));
  // The query is built before the loop, so only parsing and conversion are timed.
  for (auto _ : state) benchmark::DoNotOptimize(Settings(query));
}

void BM_Encode(benchmark::State& state) {
  const render::BarcodeSettings s = Settings(Query(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // A new object per iteration, as in a request. Its constructor already encodes the defaults,
    // so the time covers that encode as well as the one for the settings.
    pdf417::Pdf417Barcode barcode;
    Encode(s, barcode);
    if (!CheckEncoded(state, barcode)) break;
    benchmark::DoNotOptimize(barcode.Matrix());
  }
}

void BM_Draw(benchmark::State& state) {
  const render::BarcodeSettings s = Settings(Query(static_cast<int>(state.range(0))));
  pdf417::Pdf417Barcode barcode;
  Encode(s, barcode);
  if (!CheckEncoded(state, barcode)) return;
  const render::PixelRect picture = Picture(s, barcode);
  for (auto _ : state) {
    // The raster is created inside the loop, so its allocation counts as part of drawing; the
    // encode above does not.
    render::RgbRaster raster(picture.Width(), picture.Height(), 0xFFFFFF,
                             render::kDefaultCompressionLevel);
    if (!raster.Allocate() || render::Draw(barcode, raster, picture) != 0) {
      state.SkipWithError("draw failed");
      break;
    }
    benchmark::DoNotOptimize(raster.Row(0));
  }
}

void BM_WritePng(benchmark::State& state) {
  const render::BarcodeSettings s = Settings(Query(static_cast<int>(state.range(0))));
  pdf417::Pdf417Barcode barcode;
  Encode(s, barcode);
  if (!CheckEncoded(state, barcode)) return;
  const render::PixelRect picture = Picture(s, barcode);
  render::RgbRaster raster(picture.Width(), picture.Height(), 0xFFFFFF,
                           render::kDefaultCompressionLevel);
  if (!raster.Allocate() || render::Draw(barcode, raster, picture) != 0) {
    state.SkipWithError("draw failed");
    return;
  }
  // Outlives the loop to carry the last PNG's size into the counter. Each pass writes the same
  // raster, so one size stands for the run.
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Starts empty each time, so growing the output buffer is part of the cost.
    std::string png;
    if (!raster.WritePng(png)) {
      state.SkipWithError("WritePng failed");
      break;
    }
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}

// The handler as the program runs it, minus process start and the real
// standard output.
class MemoryIo final : public cgi::CgiIo {
 public:
  // Keeps a reference, not a copy: the query must outlive this object, and GetEnv hands out a
  // pointer into it.
  explicit MemoryIo(const std::string& query) : query_(query) {}
  const char* GetEnv(const char* name) override {
    if (std::strcmp(name, "REQUEST_METHOD") == 0) return "GET";
    if (std::strcmp(name, "QUERY_STRING") == 0) return query_.c_str();
    // Every other variable looks unset to the handler.
    return nullptr;
  }
  // A GET request has no body, so input ends at once.
  std::size_t ReadInput(char*, std::size_t) override { return 0; }
  // Counts the bytes and drops them, so no output cost beyond the virtual call is measured.
  bool WriteOutput(const char*, std::size_t n) override {
    written += n;
    return true;
  }
  std::size_t written = 0;

 private:
  const std::string& query_;
};

void BM_HandleRequest(benchmark::State& state) {
  const std::string query = Query(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A fresh object per iteration sets the count back to zero; otherwise the check for empty
    // output below would pass on bytes from an earlier pass.
    MemoryIo io(query);
    if (cgi::HandleRequest(io) != 0 || io.written == 0) {
      state.SkipWithError("the request failed");
      break;
    }
  }
}

// DenseRange includes both ends, so 0 to 3 runs all four queries. A further case needs a higher
// end here as well as a branch in Query.
void Cases(benchmark::internal::Benchmark* b) { b->ArgName("case")->DenseRange(0, 3); }

BENCHMARK(BM_ReadParams)->Apply(Cases);
BENCHMARK(BM_Encode)->Apply(Cases);
BENCHMARK(BM_Draw)->Apply(Cases);
BENCHMARK(BM_WritePng)->Apply(Cases);
BENCHMARK(BM_HandleRequest)->Apply(Cases);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
