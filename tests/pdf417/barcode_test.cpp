// The barcode object: defaults, setter rules, Locked batching, pipeline
// errors and hostile property values.
#include "pdf417/barcode.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "pdf417/compaction_fixture.h"

namespace pdf417 {
namespace {

using testing::Stages;

using testing::Codewords;

// Appends a marker codeword behind the last encode's codewords; an encode
// rebuilds Codewords from scratch and so removes it.
void Mark(Pdf417Barcode& b) {
  // A run of one byte takes latch 901, so the tail becomes 901, 0x55, the pair Encoded looks for.
  // A failed ASSERT returns from this helper only, and the calling test goes on.
  const ItemStream one = {CodewordItem::Data(0x55)};
  ASSERT_EQ(Stages::CompactBytes(b, one), kOk);
}
// True when the marker pair is gone from the tail. The size test comes first because cw.size() - 2
// would wrap below two codewords; a list that short, such as the lone placeholder of a failed
// encode, counts as encoded.
bool Encoded(const Pdf417Barcode& b) {
  const Codewords& cw = b.Codewords();
  return cw.size() < 2 || cw[cw.size() - 2] != 901 || cw.back() != 0x55;
}

TEST(BarcodeTest, ConstructionEncodesTheDefaultData) {
  Pdf417Barcode b;
  EXPECT_EQ(b.LastResult(), kOk);
  EXPECT_EQ(b.DataToEncode(), "1234567");
  EXPECT_EQ(b.CompactionMode(), 0);
  EXPECT_EQ(b.DataColumns(), 3);
  EXPECT_EQ(b.DataRows(), 0);
  EXPECT_EQ(b.ErrorCorrectionLevel(), 9);
  EXPECT_FALSE(b.Locked());
  EXPECT_FALSE(b.CompactPDF());
  EXPECT_EQ(b.UsedColumns(), 3);
  EXPECT_EQ(b.UsedRows(), 5);
  EXPECT_EQ(b.UsedEcLevel(), 2);
  // The seven head codewords are the data region. 7 counts the descriptor itself, four data
  // codewords and two pads of 900. Text compaction packs two values as 30 * a + b: 841 = 28 * 30 +
  // 1 latches to the digits and gives "1", 63 = 2 * 30 + 3 gives "23", and so on to 187 for "67".
  const Codewords head(b.Codewords().begin(), b.Codewords().begin() + 7);
  EXPECT_EQ(head, (Codewords{7, 841, 63, 125, 187, 900, 900}));
  // Level 9 was resolved to level 2, which adds 2 << 2 = 8 codewords. 5 + 8 = 13 codewords need
  // five rows of three, so 15 cells, and the two spare ones hold the pads.
  EXPECT_EQ(b.Codewords().size(), 15u);
  EXPECT_GE(b.Codewords().capacity(), 1000u);
  EXPECT_EQ(b.Matrix().RowCount(), 5);
  // Eight bar and space widths per codeword, for three data columns and the two row indicators.
  // Start and stop patterns are not part of the matrix; WritePgm adds them.
  EXPECT_EQ(b.Matrix().RowLength(), 8 * (3 + 2));
}

// The values below must stay equal to the defaults. One shared object is enough, because a single
// encode by any of these setters would remove the marker and fail the last check.
TEST(BarcodeTest, EqualValueDoesNotEncode) {
  Pdf417Barcode b;
  Mark(b);
  EXPECT_EQ(b.SetDataToEncode("1234567"), kOk);
  EXPECT_EQ(b.SetCompactionMode(0), kOk);
  EXPECT_EQ(b.SetDataColumns(3), kOk);
  EXPECT_EQ(b.SetDataRows(0), kOk);
  EXPECT_EQ(b.SetErrorCorrectionLevel(9), kOk);
  EXPECT_EQ(b.SetMacroPDF(false), kOk);
  EXPECT_EQ(b.SetMacroFileId("#001"), kOk);
  EXPECT_EQ(b.SetMacroFileSize(-1), kOk);
  EXPECT_FALSE(Encoded(b));
}

TEST(BarcodeTest, ChangedValueEncodesAndSetsLastResult) {
  Pdf417Barcode b;
  // Rows are 0 by default, so zero columns leave both dimensions automatic, which is refused. The
  // refused value is still stored: the next call succeeds with columns 0 by deriving them from the
  // rows, 13 codewords in 4 rows giving 4 columns.
  EXPECT_EQ(b.SetDataColumns(0), kColumnsAndRowsNull);
  EXPECT_EQ(b.LastResult(), kColumnsAndRowsNull);
  EXPECT_EQ(b.SetDataRows(4), kOk);
  EXPECT_EQ(b.LastResult(), kOk);
  EXPECT_EQ(b.UsedRows(), 4);
}

TEST(BarcodeTest, EveryEncodingSetterEncodesOnChange) {
  using Setter = void (*)(Pdf417Barcode&);
  // Each value must differ from the default, or the setter would skip the encode. The Macro fields
  // count as changes even though MacroPDF is still off here.
  const Setter setters[] = {
      [](Pdf417Barcode& b) { b.SetDataToEncode("x"); },
      [](Pdf417Barcode& b) { b.SetCompactionMode(1); },
      [](Pdf417Barcode& b) { b.SetDataColumns(4); },
      [](Pdf417Barcode& b) { b.SetDataRows(6); },
      [](Pdf417Barcode& b) { b.SetErrorCorrectionLevel(3); },
      [](Pdf417Barcode& b) { b.SetMacroPDF(true); },
      [](Pdf417Barcode& b) { b.SetMacroSegmentCount(5); },
      [](Pdf417Barcode& b) { b.SetMacroSegmentIndex(2); },
      [](Pdf417Barcode& b) { b.SetMacroFileId("#002"); },
      [](Pdf417Barcode& b) { b.SetMacroFileName("a"); },
      [](Pdf417Barcode& b) { b.SetMacroTimeStamp("1"); },
      [](Pdf417Barcode& b) { b.SetMacroSender("s"); },
      [](Pdf417Barcode& b) { b.SetMacroAddressee("t"); },
      [](Pdf417Barcode& b) { b.SetMacroFileSize(10); },
      [](Pdf417Barcode& b) { b.SetMacroChecksum(10); },
  };
  // Fresh objects for each setter keep one change from hiding or causing the effect of another.
  for (std::size_t i = 0; i < std::size(setters); ++i) {
    Pdf417Barcode b;
    Mark(b);
    setters[i](b);
    EXPECT_TRUE(Encoded(b)) << "setter " << i;
    // The same change while Locked only stores.
    Pdf417Barcode locked;
    locked.SetLocked(true);
    Mark(locked);
    setters[i](locked);
    EXPECT_FALSE(Encoded(locked)) << "setter " << i;
  }
}

// These properties take part in drawing, not in the codewords, so a change leaves the marker in
// place. Extreme values are accepted without a range check and read back unchanged.
TEST(BarcodeTest, DrawingSettersOnlyStore) {
  Pdf417Barcode b;
  Mark(b);
  EXPECT_EQ(b.SetOrientation(INT_MIN), kOk);
  EXPECT_EQ(b.SetBackColor(0xFFFFFFFFu), kOk);
  EXPECT_EQ(b.SetForeColor(0x123456), kOk);
  EXPECT_EQ(b.SetQuietZone(false), kOk);
  EXPECT_EQ(b.SetAlignH(-7), kOk);
  EXPECT_EQ(b.SetAlignV(INT_MAX), kOk);
  EXPECT_EQ(b.SetY2XRatio(-1e300), kOk);
  EXPECT_FALSE(Encoded(b));
  EXPECT_EQ(b.Orientation(), INT_MIN);
  EXPECT_EQ(b.ForeColor(), 0x123456u);
  EXPECT_FALSE(b.QuietZone());
  EXPECT_EQ(b.Y2XRatio(), -1e300);
}

TEST(BarcodeTest, LockedDefersOneEncode) {
  Pdf417Barcode b;
  EXPECT_EQ(b.SetLocked(true), kOk);
  // This has to be a copy, since it is compared with the object's codewords after later calls.
  const Codewords before = b.Codewords();
  // Mode 7 is out of range, yet the setter returns kOk: the mode is checked by the encode, not
  // when it is stored. The error comes out of SetLocked(false) below.
  EXPECT_EQ(b.SetCompactionMode(7), kOk);
  EXPECT_EQ(b.SetDataToEncode("ABC"), kOk);
  EXPECT_EQ(b.LastResult(), kOk);
  EXPECT_EQ(b.Codewords(), before);
  EXPECT_EQ(b.Regenerate(), kOk) << "Regenerate does nothing while Locked";
  EXPECT_EQ(b.Codewords(), before);
  EXPECT_EQ(b.SetLocked(false), kInvalidCompactionMode);
  EXPECT_EQ(b.LastResult(), kInvalidCompactionMode);
  EXPECT_EQ(b.Codewords(), (Codewords{0})) << "only the descriptor placeholder";
}

// SetLocked(false) encodes whether or not Locked was set before, so it also works as a forced
// encode. Getting the first codewords back shows that nothing of the marker survives a rebuild.
TEST(BarcodeTest, ClearingLockedEncodesEvenWithoutChange) {
  Pdf417Barcode b;
  const Codewords first = b.Codewords();
  Mark(b);
  EXPECT_EQ(b.SetLocked(false), kOk);
  EXPECT_EQ(b.Codewords(), first);
  EXPECT_EQ(b.SetLocked(true), kOk);
  Mark(b);
  EXPECT_EQ(b.SetLocked(false), kOk);
  EXPECT_EQ(b.Codewords(), first);
}

TEST(BarcodeTest, CompactPdfRebuildsTheMatrixAtOnce) {
  Pdf417Barcode b;
  b.SetLocked(true);
  // Only stored for now. Until Locked is cleared, the codewords and the five rows are still those
  // of the default data.
  b.SetDataToEncode("a much longer text that needs more rows");
  ASSERT_EQ(b.Matrix().RowLength(), 40);
  EXPECT_EQ(b.SetCompactPDF(true), kOk);
  // 32 = 8 * (3 + 1): the compact form drops the right row indicator, which takes 8 of the 40
  // widths.
  EXPECT_EQ(b.Matrix().RowLength(), 32) << "rebuilt while Locked";
  EXPECT_EQ(b.Matrix().RowCount(), 5) << "from the codewords of the last encode";
  EXPECT_EQ(b.SetCompactPDF(true), kOk);
  EXPECT_EQ(b.SetLocked(false), kOk);
  EXPECT_EQ(b.Matrix().RowLength(), 32);
  EXPECT_GT(b.Matrix().RowCount(), 5) << "the next encode builds it with the new data";
  const testing::Scan s = testing::ScanSymbol(b);
  ASSERT_TRUE(s.Read) << s.Info;
  EXPECT_EQ(s.Bytes, "a much longer text that needs more rows");
}

TEST(BarcodeTest, CompactPdfAfterFailedEncodeGivesTwo) {
  Pdf417Barcode b;
  ASSERT_EQ(b.SetCompactionMode(-1), kInvalidCompactionMode);
  // Codewords now hold only the placeholder; the grid is that of the
  // last good encode, so the matrix cannot be laid out.
  EXPECT_EQ(b.SetCompactPDF(true), kFail);
  // A failed rebuild empties the matrix instead of keeping the old one. A failed encode differs:
  // it leaves the matrix as it was, as the next test shows.
  EXPECT_TRUE(b.Matrix().Empty());
  EXPECT_EQ(b.SetCompactionMode(0), kOk);
  EXPECT_FALSE(b.Matrix().Empty());
}

TEST(BarcodeTest, FailedEncodeLeavesTheMatrix) {
  Pdf417Barcode b;
  const std::uint16_t rows = b.Matrix().RowCount();
  // Two letters share a codeword, so 2000 letters need 1000 codewords, more than the 928 a symbol
  // can hold.
  EXPECT_EQ(b.SetDataToEncode(std::string(2000, 'A')), kDataCountAbove928);
  EXPECT_EQ(b.Matrix().RowCount(), rows);
}

// One descriptor and 8 error correction codewords make 9, which fills 3 x 3 exactly. Three is also
// the least number of rows.
TEST(BarcodeTest, EmptyDataGivesTheSmallestSymbol) {
  Pdf417Barcode b;
  ASSERT_EQ(b.SetDataToEncode(""), kOk);
  EXPECT_EQ(b.UsedColumns(), 3);
  EXPECT_EQ(b.UsedRows(), 3);
  ASSERT_EQ(b.Codewords().size(), 9u);
  EXPECT_EQ(b.Codewords()[0], 1) << "descriptor only, no pad codewords, 8 EC codewords";
}

// One set of properties and the code its encode must return. The four integers follow the order
// mode, columns, rows, level in the table.
struct ErrorCase {
  std::string data;
  std::int32_t mode, columns, rows, level;
  ErrorCode code;
  const char* comment;
};

// Byte mode: placeholder + 924 + latch + 5 per six bytes + remainder bytes.
std::string BytesFor(std::size_t dataCount) {
  // The three leading codewords are taken off first, so dataCount must be at least 3 or the
  // unsigned subtraction wraps. For 864 the body is 861: 172 groups of six bytes and one more,
  // 1033 bytes in all. The remainder is at most 4 bytes and so cannot form another group.
  const std::size_t body = dataCount - 3;
  return std::string(body / 5 * 6 + body % 5, 'A');
}

TEST(BarcodeTest, PipelineErrors) {
  const ErrorCase cases[] = {
      {"1", -1, 3, 0, 9, kInvalidCompactionMode, "mode below 0"},
      {"1", 4, 3, 0, 9, kInvalidCompactionMode, "mode above 3"},
      {"1", INT_MIN, 3, 0, 9, kInvalidCompactionMode, "extreme mode"},
      {"A", 2, 3, 0, 9, kNumericModeCharacters, "letter in numeric mode"},
      {"~x01", 1, 3, 0, 9, kTextModeCharacters, "control byte in text mode"},
      {"1", 0, 3, 0, -1, kInvalidArgument, "level below 0"},
      {"1", 0, 3, 0, 10, kInvalidArgument, "level above 9"},
      {"1", 0, 3, 0, INT_MIN, kInvalidArgument, "extreme level"},
      {"1", 0, 3, 0, INT_MAX, kInvalidArgument, "extreme level"},
      {BytesFor(864), 3, 29, 0, 9, kOk, "864 + 64 = 928 fits 29 x 32"},
      {BytesFor(864), 3, 30, 0, 9, kDataCountAbove928, "864 + 64 in 30 columns: 31 rows, 930 cells"},
      {BytesFor(865), 3, 30, 0, 9, kDataCountAbove928, "865 + 64 is too many"},
      {"1", 0, 30, 90, 9, kDataCountAbove928, "data region of the 30 x 90 grid above 926"},
      {std::string(100000, 'x'), 0, 3, 0, 9, kDataCountAbove928, "long text"},
      {std::string(100000, '7'), 0, 3, 0, 9, kDataCountAbove928, "long digits"},
      {std::string(100000, '\x80'), 3, 3, 0, 9, kDataCountAbove928, "long bytes"},
      {"1", 0, -1, 0, 9, kColumnsOutOfRange, "negative columns"},
      {"1", 0, INT_MAX, 0, 9, kColumnsOutOfRange, "huge columns"},
      {"1", 0, 0, INT_MIN, 9, kRowsOutOfRange, "extreme rows"},
      {"1", 0, 0, 0, 9, kColumnsAndRowsNull, "both automatic"},
  };
  for (const ErrorCase& c : cases) {
    Pdf417Barcode b;
    // The level the constructor's encode settled on. A level outside 0 to 9 must be refused before
    // this value is overwritten.
    const std::int32_t level = b.UsedEcLevel();
    // Locked turns the five changes into one encode. Without it, each setter would encode a
    // half-set combination, and the code checked would not belong to the whole case.
    b.SetLocked(true);
    b.SetDataToEncode(c.data);
    b.SetCompactionMode(c.mode);
    b.SetDataColumns(c.columns);
    b.SetDataRows(c.rows);
    b.SetErrorCorrectionLevel(c.level);
    EXPECT_EQ(b.SetLocked(false), c.code) << c.comment;
    EXPECT_EQ(b.LastResult(), c.code) << c.comment;
    if (c.code == kInvalidArgument) {
      EXPECT_EQ(b.UsedEcLevel(), level) << c.comment;
    }
    if (c.code == kOk) {
      // On success the codewords fill the grid: data region and error correction together take
      // every cell.
      EXPECT_EQ(b.Codewords().size(), std::size_t{b.UsedColumns()} * b.UsedRows()) << c.comment;
    }
  }
}

TEST(BarcodeTest, MacroBlockFollowsThePadCodewords) {
  Pdf417Barcode b;
  b.SetLocked(true);
  b.SetDataToEncode("AB");
  b.SetMacroPDF(true);
  ASSERT_EQ(b.SetLocked(false), kOk);
  const Codewords& cw = b.Codewords();
  // The descriptor counts the data region up to the end of the Macro block but not the error
  // correction codewords, so the block is the last eight codewords before index m.
  const std::size_t m = cw[0];
  // 928 opens the block. The segment index goes through base 900 as five digits behind a leading
  // 1: 111 * 900 + 100 = 100000, digits 00000. The file id follows as 1, then 923, 1 announces the
  // segment count, and 111 * 900 + 102 = 100002 carries the digits 00002.
  const Codewords macro = {928, 111, 100, 1, 923, 1, 111, 102};
  // Leaves room for the descriptor and the one data codeword, and keeps m - macro.size() below
  // from wrapping.
  ASSERT_GE(m, 2 + macro.size());
  EXPECT_EQ(cw[1], 1);
  EXPECT_EQ(Codewords(cw.begin() + static_cast<std::ptrdiff_t>(m - macro.size()),
                      cw.begin() + static_cast<std::ptrdiff_t>(m)),
            macro);
  for (std::size_t i = 2; i < m - macro.size(); ++i) EXPECT_EQ(cw[i], 900) << i;
}

// Random bytes, escapes and property values: every encode ends with a code
// and, when it succeeds, a full grid.
TEST(BarcodeTest, HostileInputs) {
  // The fixed seed makes each run draw the same inputs, so a failing round can be repeated. Adding
  // or moving a draw changes all inputs after it.
  std::mt19937 rng(20261218);
  // Whole, cut-off and malformed escapes, next to text, digits, a high byte and a NUL. Random
  // bytes alone would seldom form an escape.
  const std::string pieces[] = {"~",  "~3", "~7", "~7000003",      "~7999999", "~X",
                                "~xF", "~x41", "~N", "1234567890123", "\x80",     std::string(1, '\0'),
                                "aB!", "~~"};
  for (int round = 0; round < 300; ++round) {
    std::string data;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      if (rng() % 3 == 0) {
        data.push_back(static_cast<char>(rng() % 256));
      } else {
        data += pieces[rng() % std::size(pieces)];
      }
    }
    Pdf417Barcode b;
    b.SetLocked(true);
    b.SetDataToEncode(data);
    // The ranges overshoot the valid ones on both sides: mode -1 to 4, columns -2 to 31, rows -2
    // to 92, level -1 to 10. The cast to a signed type comes before the subtraction, as the
    // generator's unsigned result would wrap below zero.
    b.SetCompactionMode(static_cast<std::int32_t>(rng() % 6) - 1);
    b.SetDataColumns(static_cast<std::int32_t>(rng() % 34) - 2);
    // About half of the rounds leave the rows automatic, so that enough encodes get past the
    // dimension checks.
    b.SetDataRows(rng() % 2 ? 0 : static_cast<std::int32_t>(rng() % 95) - 2);
    b.SetErrorCorrectionLevel(static_cast<std::int32_t>(rng() % 12) - 1);
    b.SetCompactPDF(rng() % 2 == 0);
    const ErrorCode rc = b.SetLocked(false);
    // A refused input only has to return; the checks below hold for successful encodes.
    if (rc == kOk) {
      ASSERT_EQ(b.Codewords().size(), std::size_t{b.UsedColumns()} * b.UsedRows()) << data;
      ASSERT_EQ(b.Matrix().RowCount(), b.UsedRows());
      // 928 is the highest codeword value, as PDF417 has 929 of them, 0 to 928.
      for (std::uint16_t cw : b.Codewords()) ASSERT_LE(cw, 928) << data;
    }
  }
}

}  // namespace
}  // namespace pdf417
