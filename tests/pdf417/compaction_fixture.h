// Helpers for the compaction tests: the data codewords of one data string,
// taken from the compaction stages and from a full encode, and a scan of the
// encoded symbol by the independent reader ZXingReader.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pdf417/barcode.h"
#include "pdf417/barcode_test_access.h"
#include "pdf417/item_builders.h"
#include "support/run_process.h"

namespace pdf417::testing {

using Codewords = std::vector<std::uint16_t>;

struct Compacted {
  ErrorCode Result = kOk;
  Codewords Data;  // codewords the compaction appended
};

// Runs escapes and compaction alone, on a fresh object whose last encode
// left the symbol in its initial text mode.
inline Compacted CompactData(std::string_view data, int mode) {
  Pdf417Barcode b;
  b.SetLocked(true);
  b.SetCompactionMode(mode);
  EXPECT_TRUE(Stages::InInitialTextMode(b));
  ItemStream items;
  Stages::ParseEscapes(b, data, items);
  const std::size_t before = b.Codewords().size();
  Compacted c;
  c.Result = mode == 0 ? Stages::CompactAuto(b, items) : Stages::CompactSegments(b, items);
  c.Data.assign(b.Codewords().begin() + static_cast<std::ptrdiff_t>(before), b.Codewords().end());
  return c;
}

// Full encode at level 0 with 30 columns. Returns the data region after the
// descriptor with the trailing pad codewords removed, as far as they can be
// told apart: `expectedData` says how many data codewords to keep, the rest
// of the region must be pad codewords.
inline ::testing::AssertionResult EncodesTo(std::string_view data, int mode,
                                            const Codewords& expectedData) {
  Pdf417Barcode b;
  b.SetLocked(true);
  b.SetDataToEncode(data);
  b.SetCompactionMode(mode);
  b.SetErrorCorrectionLevel(0);
  b.SetDataColumns(30);
  if (const ErrorCode rc = b.SetLocked(false); rc != kOk) {
    return ::testing::AssertionFailure() << "encode returned " << rc;
  }
  const Codewords& cw = b.Codewords();
  const std::size_t m = cw[0];
  if (m < 1 + expectedData.size() || m > cw.size()) {
    return ::testing::AssertionFailure() << "data region of " << m << " codewords";
  }
  const Codewords got(cw.begin() + 1, cw.begin() + 1 + static_cast<std::ptrdiff_t>(expectedData.size()));
  if (got != expectedData) return ::testing::AssertionFailure() << "data codewords differ";
  for (std::size_t i = 1 + expectedData.size(); i < m; ++i) {
    if (cw[i] != kPadCodeword) return ::testing::AssertionFailure() << "codeword " << i << " is not a pad";
  }
  return ::testing::AssertionSuccess();
}

// Draws the matrix with start and stop patterns (2 pixels a module, rows of
// 6 modules, 4 modules of quiet zone) as a binary PGM file.
inline bool WritePgm(const Pdf417Barcode& b, const std::string& path) {
  const BarMatrix& m = b.Matrix();
  if (m.Empty()) return false;
  constexpr int kModule = 2, kRowHeight = 6, kQuiet = 4;
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < m.RowCount(); ++r) {
    std::vector<int> w(kStartPattern, kStartPattern + 8);
    for (int i = 0; i < m.RowLength(); ++i) w.push_back(m.ElementWidth(r, i));
    if (b.CompactPDF()) {
      w.push_back(1);
    } else {
      w.insert(w.end(), kStopPattern, kStopPattern + 9);
    }
    rows.push_back(std::move(w));
  }
  int modules = 0;
  for (int x : rows[0]) modules += x;
  const int width = (modules + 2 * kQuiet) * kModule;
  const int height = (m.RowCount() * kRowHeight + 2 * kQuiet) * kModule;
  std::string image = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::string line(static_cast<std::size_t>(width), '\xff');
  for (int y = 0; y < height; ++y) {
    std::fill(line.begin(), line.end(), '\xff');
    const int r = y / kModule - kQuiet;
    if (r >= 0 && r / kRowHeight < m.RowCount()) {
      int x = kQuiet;
      bool bar = true;
      for (int w : rows[static_cast<std::size_t>(r / kRowHeight)]) {
        if (bar) std::fill(line.begin() + x * kModule, line.begin() + (x + w) * kModule, '\0');
        x += w;
        bar = !bar;
      }
    }
    image += line;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  return std::fclose(f) == 0 && ok;
}

struct Scan {
  bool Read = false;
  std::string Bytes;  // the symbol's content bytes as the reader reports them
  std::string Info;   // the reader's full report
};

// Scans the encoded symbol with ZXingReader.
inline Scan ScanSymbol(const Pdf417Barcode& b) {
  Scan s;
  char path[] = "/tmp/pdf417_scan_XXXXXX.pgm";
  const int fd = ::mkstemps(path, 4);
  if (fd < 0) return s;
  ::close(fd);
  if (WritePgm(b, path)) {
    const auto bytes = testsupport::RunProcess("/usr/bin/ZXingReader", {"-format", "PDF417", "-bytes", path}, {}, "");
    const auto info = testsupport::RunProcess("/usr/bin/ZXingReader", {"-format", "PDF417", path}, {}, "");
    s.Read = bytes.ExitStatus == 0 && info.Stdout.find("Format:") != std::string::npos;
    s.Bytes = bytes.Stdout;
    s.Info = info.Stdout;
  }
  std::remove(path);
  return s;
}

}  // namespace pdf417::testing
