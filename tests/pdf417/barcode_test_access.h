// The tests' access to the private pipeline stages of Pdf417Barcode: each
// stage run on its own, as the encode runs it. Text runs start in Alpha and
// are not cut by an ECI group unless the test says otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pdf417/barcode.h"
#include "pdf417/codeword_item.h"
#include "pdf417/text_compaction.h"

namespace pdf417 {

// Reaches private members, so Pdf417Barcode has to name this struct as a friend, and its name and
// namespace must match that declaration. It keeps no state: stages taking a non-const barcode work
// on that object, while those taking a const one hand their result back or write it to `out`.
struct Pdf417BarcodeTestAccess {
  using Codewords = std::vector<std::uint16_t>;
  using Run = std::span<const CodewordItem>;

  // Carries the result of the text stage out to the tests, with the submode in which the run
  // ended.
  struct TextEnd {
    ErrorCode Result = kOk;
    std::uint8_t SubMode = 0;
  };

  static bool InInitialTextMode(const Pdf417Barcode& b) { return b.inInitialTextMode_; }

  static void ParseEscapes(const Pdf417Barcode& b, std::string_view data, ItemStream& out) {
    b.ParseEscapes(data, out);
  }
  // The stage for mode 0; CompactData uses CompactSegments for the other modes.
  static ErrorCode CompactAuto(Pdf417Barcode& b, const ItemStream& items) {
    return b.CompactAuto(items);
  }
  static ErrorCode CompactSegments(Pdf417Barcode& b, const ItemStream& items) {
    return b.CompactSegments(items);
  }
  // Passes the default start state and drops the end submode. Use the four-argument CompactText
  // where either matters.
  static ErrorCode CompactRun(Pdf417Barcode& b, int mode, Run run) {
    return b.CompactRun(mode, run, kSubAlpha, false).Result;
  }
  static ErrorCode CompactText(Pdf417Barcode& b, Run run) {
    return b.CompactText(run, kSubAlpha, false).Result;
  }
  // `auto` takes the stage's own result type without naming it, and the two fields are copied into
  // TextEnd.
  static TextEnd CompactText(Pdf417Barcode& b, Run run, std::uint8_t subMode, bool cutByEci) {
    const auto end = b.CompactText(run, subMode, cutByEci);
    return {end.Result, end.SubMode};
  }
  static bool EncodeTextRun(const Pdf417Barcode& b, Run run, Codewords& out) {
    return b.EncodeTextRun(run, out);
  }
  static ErrorCode CompactNumeric(Pdf417Barcode& b, Run run) { return b.CompactNumeric(run); }
  static void DigitsToBase900(const Pdf417Barcode& b, std::string_view digits, Codewords& out) {
    b.DigitsToBase900(digits, out);
  }
  // Appends to the barcode's codewords, behind those of the last encode. A run that is not empty
  // also ends the initial text mode.
  static ErrorCode CompactBytes(Pdf417Barcode& b, Run run) { return b.CompactBytes(run); }
  static void EncodeSixBytes(Pdf417Barcode& b, std::span<const std::uint8_t> six) {
    b.EncodeSixBytes(six);
  }
  static int SelectErrorCorrection(Pdf417Barcode& b, int dataCount) {
    return b.SelectErrorCorrection(dataCount);
  }
  // Reads the stored DataColumns and DataRows, so set these first. If it fails, the used grid
  // stays as it was.
  static ErrorCode ChooseDimensions(Pdf417Barcode& b, int n) { return b.ChooseDimensions(n); }
  static ErrorCode BuildMacroBlock(const Pdf417Barcode& b, Codewords& out) {
    return b.BuildMacroBlock(out);
  }
  static bool EncodeDigitField(const Pdf417Barcode& b, std::string_view text, Codewords& out) {
    return b.EncodeDigitField(text, out);
  }
  static bool EncodeTextField(const Pdf417Barcode& b, std::string_view text, Codewords& out) {
    return b.EncodeTextField(text, out);
  }
};

namespace testing {
using Stages = Pdf417BarcodeTestAccess;
}  // namespace testing

}  // namespace pdf417
