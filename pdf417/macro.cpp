// Macro PDF417 control block: segment index, file ID, optional fields and
// the terminator of the last segment.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf417/ascii.h"
#include "pdf417/barcode.h"
#include "pdf417/limits.h"
#include "pdf417/numeric_compaction.h"

namespace pdf417 {

namespace {

constexpr int kSegmentDigits = 5;
constexpr int kChecksumDigits = 5;
constexpr std::size_t kTimeStampDigits = 11;
constexpr std::int32_t kAbsent = -1;

enum MacroField : std::uint16_t {
  kFieldFileName = 0,
  kFieldSegmentCount = 1,
  kFieldTimeStamp = 2,
  kFieldSender = 3,
  kFieldAddressee = 4,
  kFieldFileSize = 5,
  kFieldChecksum = 6,
};

bool AllDigits(std::string_view text) {
  for (char ch : text) {
    if (!IsAsciiDigit(ch)) return false;
  }
  return true;
}

// The decimal text of `value` as "%0*d" with the given width prints it.
std::string FormatDecimal(std::int32_t value, int width) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  std::string_view digits(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  if (!digits.empty() && digits.front() == '-') {
    out.push_back('-');
    digits.remove_prefix(1);
    --width;
  }
  if (static_cast<int>(digits.size()) < width) {
    out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  }
  out.append(digits);
  return out;
}

}  // namespace

bool Pdf417Barcode::EncodeDigitField(std::string_view text, std::vector<std::uint16_t>& out) const {
  if (!AllDigits(text)) return false;
  if (text.empty()) text = "0";
  // Each group is written as the number "1" followed by its digits.
  char group[kNumericGroupDigits + 1];
  group[0] = '1';
  while (!text.empty()) {
    const std::size_t len = text.size() > kNumericGroupDigits ? kNumericGroupDigits : text.size();
    text.copy(group + 1, len);
    DigitsToBase900(std::string_view(group, len + 1), out);
    text.remove_prefix(len);
  }
  return true;
}

bool Pdf417Barcode::EncodeTextField(std::string_view text, std::vector<std::uint16_t>& out) const {
  ItemStream items;
  ParseEscapes(text, items);
  // EncodeTextRun refuses an empty run and any non-text byte that no 913
  // shift carries; it may already have written earlier shifts, so a
  // refused field is taken back out.
  const std::size_t mark = out.size();
  if (!EncodeTextRun(items, out)) {
    out.resize(mark);
    return false;
  }
  return true;
}

// The control block into `out` (emptied first; empty when MacroPDF is clear).
ErrorCode Pdf417Barcode::BuildMacroBlock(std::vector<std::uint16_t>& out) const {
  out.clear();
  if (!macroPdf_) return kOk;
  if (macroSegmentCount_ < kMinMacroSegment || macroSegmentCount_ > kMaxMacroSegments) {
    return kMacroSegmentCount;
  }
  if (macroSegmentIndex_ < kMinMacroSegment || macroSegmentIndex_ > kMaxMacroSegments) {
    return kMacroSegmentIndex;
  }
  if (macroSegmentIndex_ > macroSegmentCount_) return kMacroIndexAboveCount;

  out.push_back(kMacroBegin);
  EncodeDigitField(FormatDecimal(macroSegmentIndex_ - 1, kSegmentDigits), out);

  // File ID: "#" and groups of three digits, one codeword each; otherwise a
  // digit field.
  std::string_view fileId = macroFileId_;
  if (!fileId.empty() && fileId.front() == '#') {
    fileId.remove_prefix(1);
    if (!AllDigits(fileId) || fileId.size() % 3 != 0) return kMacroFileId;
    for (std::size_t i = 0; i < fileId.size(); i += 3) {
      const int value = (fileId[i] - '0') * 100 + (fileId[i + 1] - '0') * 10 + (fileId[i + 2] - '0');
      if (value > 899) return kMacroFileId;
      out.push_back(static_cast<std::uint16_t>(value));
    }
  } else if (!EncodeDigitField(fileId, out)) {
    return kMacroFileId;
  }

  if (!macroFileName_.empty()) {
    out.insert(out.end(), {kMacroOptionalField, kFieldFileName});
    if (!EncodeTextField(macroFileName_, out)) return kMacroFileName;
  }

  out.insert(out.end(), {kMacroOptionalField, kFieldSegmentCount});
  EncodeDigitField(FormatDecimal(macroSegmentCount_, kSegmentDigits), out);

  if (!macroTimeStamp_.empty()) {
    out.insert(out.end(), {kMacroOptionalField, kFieldTimeStamp});
    std::string stamp;
    if (macroTimeStamp_.size() < kTimeStampDigits) {
      stamp.assign(kTimeStampDigits - macroTimeStamp_.size(), '0');
    }
    stamp += macroTimeStamp_;
    if (!EncodeDigitField(stamp, out)) return kMacroTimeStamp;
  }

  if (!macroSender_.empty()) {
    out.insert(out.end(), {kMacroOptionalField, kFieldSender});
    if (!EncodeTextField(macroSender_, out)) return kMacroFileName;
  }
  if (!macroAddressee_.empty()) {
    out.insert(out.end(), {kMacroOptionalField, kFieldAddressee});
    if (!EncodeTextField(macroAddressee_, out)) return kMacroFileName;
  }

  if (macroFileSize_ != kAbsent) {
    out.insert(out.end(), {kMacroOptionalField, kFieldFileSize});
    if (!EncodeDigitField(FormatDecimal(macroFileSize_, 0), out)) return kMacroFileSize;
  }
  if (macroChecksum_ != kAbsent) {
    out.insert(out.end(), {kMacroOptionalField, kFieldChecksum});
    if (!EncodeDigitField(FormatDecimal(macroChecksum_, kChecksumDigits), out)) {
      return kMacroChecksum;
    }
  }

  if (macroSegmentIndex_ == macroSegmentCount_) out.push_back(kMacroTerminator);
  return kOk;
}

}  // namespace pdf417
