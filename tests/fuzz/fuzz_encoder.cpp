// Fuzzes the encoder: data bytes and every encoding property, the Macro
// PDF417 group included. Whenever an encode succeeds, the symbol must be
// sound: a full grid, the right length descriptor, a valid Reed-Solomon
// block, a bar matrix of proper symbol characters, and a data region that
// reads back to the data.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pdf417/bar_matrix.h"
#include "pdf417/barcode.h"
#include "pdf417/symbol_character_table.h"
#include "tests/fuzz/data_region_reader.h"
#include "tests/pdf417/barcode_test_access.h"

namespace {

using pdf417::Pdf417Barcode;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Mostly values near the valid range, now and then any 32-bit value.
std::int32_t Property(FuzzedDataProvider& in, std::int32_t low, std::int32_t high) {
  if (in.ConsumeIntegralInRange<int>(0, 15) == 0) return in.ConsumeIntegral<std::int32_t>();
  return in.ConsumeIntegralInRange<std::int32_t>(low, high);
}

// The codeword polynomial (first codeword = highest power) must vanish at
// 3, 3^2, ..., 3^k modulo 929.
void CheckReedSolomon(const std::vector<std::uint16_t>& codewords, std::size_t k) {
  std::uint32_t root = 1;
  for (std::size_t i = 1; i <= k; ++i) {
    root = root * 3 % 929;
    std::uint32_t value = 0;
    for (std::uint16_t c : codewords) value = (value * root + c) % 929;
    Check(value == 0);
  }
}

// Row indicator values, computed here from their definition.
std::uint16_t Indicator(bool left, int cluster, int row, int rows, int columns, int level) {
  const int x = 30 * (row / 3);
  const int rowPart = (rows - 1) / 3;
  const int levelPart = 3 * level + (rows - 1) % 3;
  const int columnPart = columns - 1;
  const int left3[] = {rowPart, levelPart, columnPart};
  const int right3[] = {columnPart, rowPart, levelPart};
  return static_cast<std::uint16_t>(x + (left ? left3[cluster] : right3[cluster]));
}

void CheckMatrix(const Pdf417Barcode& barcode) {
  const auto& codewords = barcode.Codewords();
  const pdf417::BarMatrix& matrix = barcode.Matrix();
  const int columns = barcode.UsedColumns();
  const int rows = barcode.UsedRows();
  const int level = barcode.UsedEcLevel();
  const int characters = columns + (barcode.CompactPDF() ? 1 : 2);

  Check(matrix.RowCount() == rows && matrix.Rows() == rows && matrix.Columns() == columns);
  Check(matrix.EcLevel() == level);
  Check(matrix.RowLength() == 8 * characters);
  for (int r = 0; r < rows; ++r) {
    const int cluster = r % 3;
    const std::uint8_t* widths = matrix.RowWidths(r);
    for (int ch = 0; ch < characters; ++ch) {
      const std::uint8_t* w = widths + 8 * ch;
      int modules = 0;
      for (int e = 0; e < 8; ++e) {
        Check(w[e] >= 1 && w[e] <= 6);
        modules += w[e];
        Check(matrix.ElementWidth(r, 8 * ch + e) == w[e]);
      }
      Check(modules == 17);
      Check((w[0] - w[2] + w[4] - w[6] + 9) % 9 == 3 * cluster);
      std::uint16_t value;
      if (ch == 0) {
        value = Indicator(true, cluster, r, rows, columns, level);
      } else if (ch <= columns) {
        value = codewords[static_cast<std::size_t>(r * columns + ch - 1)];
      } else {
        value = Indicator(false, cluster, r, rows, columns, level);
      }
      Check(std::memcmp(w, pdf417::kSymbolCharacterTable[cluster][value], 8) == 0);
    }
  }
}

void CheckSymbol(const Pdf417Barcode& barcode) {
  const auto& codewords = barcode.Codewords();
  const std::size_t columns = barcode.UsedColumns();
  const std::size_t rows = barcode.UsedRows();
  Check(columns >= 1 && columns <= 30 && rows >= 3 && rows <= 90);
  Check(codewords.size() == columns * rows);
  Check(codewords.size() <= 928);  // no symbol holds more, whatever the grid asked for
  const int level = barcode.UsedEcLevel();
  Check(level >= 0 && level <= 8);
  const std::size_t k = std::size_t{2} << level;
  Check(codewords.size() > k);
  // The descriptor counts the data region, itself included.
  Check(codewords[0] == codewords.size() - k && codewords[0] <= 926);
  for (std::uint16_t c : codewords) Check(c <= 928);
  CheckReedSolomon(codewords, k);
  CheckMatrix(barcode);
}

// The data region must read back to the data: its bytes in order, with
// reader initialisation and the ECI groups where they were asked for.
void CheckReadsBack(const Pdf417Barcode& barcode) {
  pdf417::ItemStream items;
  pdf417::testing::Stages::ParseEscapes(barcode, barcode.DataToEncode(), items);
  std::vector<int> expected;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const pdf417::CodewordItem& item = items[i];
    if (!item.IsControl()) {
      expected.push_back(item.Byte());
    } else if (item.value == pdf417::kReaderInit) {
      expected.push_back(fuzzcheck::ControlMark(item.value));
    } else if (item.value >= pdf417::kEciUserDefined && item.value <= pdf417::kEciCharacterSet) {
      // The head and its values, all control items.
      const std::size_t values = item.value == pdf417::kEciGeneralPurpose ? 2 : 1;
      expected.push_back(fuzzcheck::ControlMark(item.value));
      for (std::size_t k = 0; k < values && i + 1 < items.size(); ++k)
        expected.push_back(fuzzcheck::ControlMark(items[++i].value));
    }
    // Mode items (900, 902, 924) and byte shifts only choose the encoding.
  }
  std::vector<int> read;
  Check(fuzzcheck::ReadDataRegion(barcode.Codewords(), read));
  Check(read == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Pdf417Barcode barcode;

  const std::int32_t mode = Property(in, -1, 4);
  const std::int32_t level = Property(in, -1, 10);
  const std::int32_t columns = Property(in, -1, 31);
  const std::int32_t rows = Property(in, -1, 91);
  const bool compact = in.ConsumeBool();
  const bool macro = in.ConsumeIntegralInRange<int>(0, 3) == 0;

  barcode.SetLocked(true);
  barcode.SetCompactionMode(mode);
  barcode.SetErrorCorrectionLevel(level);
  barcode.SetDataColumns(columns);
  barcode.SetDataRows(rows);
  Check(barcode.SetCompactPDF(compact) == pdf417::kOk);
  if (macro) {
    barcode.SetMacroPDF(true);
    barcode.SetMacroSegmentCount(Property(in, -1, 100000));
    barcode.SetMacroSegmentIndex(Property(in, -1, 100000));
    barcode.SetMacroFileId(in.ConsumeRandomLengthString(16));
    barcode.SetMacroFileName(in.ConsumeRandomLengthString(16));
    barcode.SetMacroTimeStamp(in.ConsumeRandomLengthString(16));
    barcode.SetMacroSender(in.ConsumeRandomLengthString(16));
    barcode.SetMacroAddressee(in.ConsumeRandomLengthString(16));
    barcode.SetMacroFileSize(Property(in, -2, 100000));
    barcode.SetMacroChecksum(Property(in, -2, 100000));
  }
  barcode.SetDataToEncode(in.ConsumeRemainingBytesAsString());
  const pdf417::ErrorCode result = barcode.SetLocked(false);
  Check(result == barcode.LastResult());
  if (result != pdf417::kOk) return 0;

  CheckSymbol(barcode);
  CheckReadsBack(barcode);
  // Switching the compact form relays the same codewords.
  Check(barcode.SetCompactPDF(!compact) == pdf417::kOk);
  CheckSymbol(barcode);
  // Unlocked, a change of grid encodes at once; the result follows it.
  const std::int32_t otherColumns = barcode.UsedColumns() % 30 + 1;
  if (barcode.SetDataRows(0) == pdf417::kOk &&
      barcode.SetDataColumns(otherColumns) == pdf417::kOk) {
    Check(barcode.LastResult() == pdf417::kOk && barcode.UsedColumns() == otherColumns);
    CheckSymbol(barcode);
    CheckReadsBack(barcode);
  }
  return 0;
}
