// Byte compaction: six bytes as a 48-bit number in five base-900 digits.
#include "pdf417/byte_compaction.h"

#include <array>

#include "pdf417/barcode.h"

namespace pdf417 {

// 901 or 924, then six bytes to five codewords and one codeword per byte left.
ErrorCode Pdf417Barcode::CompactBytes(std::span<const CodewordItem> run) {
  if (run.empty()) return kOk;
  inInitialTextMode_ = false;
  const std::size_t before = codewords_.size();
  codewords_.push_back(run.size() % kByteGroupSize == 0 ? kLatchByte6 : kLatchByte);
  const std::size_t full = run.size() - run.size() % kByteGroupSize;
  std::array<std::uint8_t, kByteGroupSize> six{};
  for (std::size_t i = 0; i < full; i += kByteGroupSize) {
    for (std::size_t j = 0; j < kByteGroupSize; ++j) six[j] = run[i + j].Byte();
    EncodeSixBytes(six);
  }
  for (std::size_t i = full; i < run.size(); ++i) codewords_.push_back(run[i].Byte());
  NoteRun(RunKind::kByte, static_cast<int>(codewords_.size() - before));
  return kOk;
}

// Appends five codewords; does nothing unless given exactly six bytes.
void Pdf417Barcode::EncodeSixBytes(std::span<const std::uint8_t> six) {
  if (six.size() != kByteGroupSize) return;
  std::uint64_t n = 0;
  for (std::uint8_t b : six) n = (n << 8) | b;
  std::uint16_t digits[5];
  for (int i = 4; i >= 0; --i) {
    digits[i] = static_cast<std::uint16_t>(n % 900);
    n /= 900;
  }
  codewords_.insert(codewords_.end(), digits, digits + 5);
}

}  // namespace pdf417
