// Cost of one encode (escapes, compaction, error correction, layout) for
// typical and worst-case inputs. Each iteration clears Locked, which runs
// exactly one encode on an object that is already constructed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pdf417/bar_matrix.h"
#include "pdf417/barcode.h"
#include "pdf417/error_correction.h"

namespace {

using pdf417::Pdf417Barcode;

struct Setup {
  std::string data;
  int mode = 0;
  int columns = 3;
  int level = 9;
};

void RunEncode(benchmark::State& state, const Setup& s) {
  Pdf417Barcode b;
  b.SetLocked(true);
  b.SetDataToEncode(s.data);
  b.SetCompactionMode(s.mode);
  b.SetDataColumns(s.columns);
  b.SetErrorCorrectionLevel(s.level);
  if (b.SetLocked(false) != pdf417::kOk) {
    state.SkipWithError("encode failed");
    return;
  }
  for (auto _ : state) {
    b.SetLocked(true);
    benchmark::DoNotOptimize(b.SetLocked(false));
    benchmark::DoNotOptimize(b.Codewords().data());
  }
  state.counters["codewords"] = static_cast<double>(b.Codewords().size());
  state.counters["ec_level"] = b.UsedEcLevel();
}

std::string MixedText(std::size_t length) {
  const std::string piece = "Invoice 2026-12/18, Qty: 42 x $9.99; ref #A7b (net) ok! ";
  std::string out;
  while (out.size() < length) out += piece;
  out.resize(length);
  return out;
}

std::string Digits(std::size_t length) {
  std::mt19937 rng(2000);
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out.push_back(static_cast<char>('0' + rng() % 10));
  return out;
}

// Any byte but the tilde, which would start an escape.
std::string RandomBytes(std::size_t length) {
  std::mt19937 rng(900);
  std::string out;
  while (out.size() < length) {
    const char c = static_cast<char>(rng() % 256);
    if (c != '~') out.push_back(c);
  }
  return out;
}

void BM_EncodeDefault(benchmark::State& state) { RunEncode(state, {"1234567", 0, 3, 9}); }
void BM_EncodeMixedText1000(benchmark::State& state) { RunEncode(state, {MixedText(1000), 0, 20, 9}); }
void BM_EncodeDigits2000(benchmark::State& state) { RunEncode(state, {Digits(2000), 0, 30, 9}); }
void BM_EncodeBytes900(benchmark::State& state) { RunEncode(state, {RandomBytes(900), 3, 30, 9}); }
// 415 text codewords + descriptor + 512 EC codewords: 29 x 32 = 928 cells,
// the largest symbol there is.
void BM_EncodeLargestLevel8(benchmark::State& state) {
  RunEncode(state, {std::string(830, 'A'), 1, 29, 8});
}

// Construction encodes the defaults once, as every request does.
void BM_ConstructDefault(benchmark::State& state) {
  for (auto _ : state) {
    Pdf417Barcode b;
    benchmark::DoNotOptimize(b.LastResult());
  }
}

// The two stages that dominate a large symbol, on their own.
void BM_ReedSolomon(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const int k = pdf417::EcCodewordCount(level);
  const int n = 928 - k > 926 ? 926 : 928 - k;
  std::vector<std::uint16_t> data(static_cast<std::size_t>(n));
  std::mt19937 rng(929);
  for (auto& c : data) c = static_cast<std::uint16_t>(rng() % 929);
  std::vector<std::uint16_t> cw;
  cw.reserve(1000);
  for (auto _ : state) {
    cw.assign(data.begin(), data.end());
    pdf417::AppendReedSolomon(cw, n, k);
    benchmark::DoNotOptimize(cw.data());
  }
  state.counters["n"] = n;
  state.counters["k"] = k;
}

void BM_BarMatrixBuild(benchmark::State& state) {
  const std::vector<std::uint16_t> cw(930, 123);
  pdf417::BarMatrix m;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.Build(30, 31, false, 8, cw));
  }
}

BENCHMARK(BM_EncodeDefault);
BENCHMARK(BM_EncodeMixedText1000);
BENCHMARK(BM_EncodeDigits2000);
BENCHMARK(BM_EncodeBytes900);
BENCHMARK(BM_EncodeLargestLevel8);
BENCHMARK(BM_ConstructDefault);
BENCHMARK(BM_ReedSolomon)->DenseRange(0, 8, 2);
BENCHMARK(BM_BarMatrixBuild);

}  // namespace

BENCHMARK_MAIN();
