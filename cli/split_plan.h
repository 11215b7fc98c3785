// Spreads data over Macro PDF417 segments: each segment takes the largest
// piece that still fits one symbol, found by trial encodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pdf417/error_code.h"

namespace cli {

// No symbol holds more source bytes than this (numeric compaction of digits
// given as escapes stays below it), which bounds every search.
inline constexpr std::size_t kMaxSegmentBytes = 12000;
inline constexpr std::int32_t kMaxSegments = 99999;

// Encodes data[begin, end) as segment `index` (the last one when `last`, which
// adds the terminator) and returns the encoder's result: 0 when it fits.
using SegmentFits =
    std::function<pdf417::ErrorCode(std::size_t begin, std::size_t end, std::int32_t index, bool last)>;

struct SplitPlan {
  pdf417::ErrorCode Error = pdf417::kOk;  // why not even a small piece fits
  std::vector<std::size_t> Ends;          // end of each segment; the last is the length
  std::size_t Trials = 0;                 // the trial encodes it took
};

// `cuts` (length + 1 entries) marks where the data may be cut; empty means
// anywhere. Fitting is taken to grow no easier with more data. Each piece's
// search starts from the size of the piece before and widens in doubling
// steps to a bracket that a binary search narrows: two encodes per piece
// while the pieces keep their size, about twice the logarithm of the change
// when they do not.
SplitPlan PlanSegments(std::size_t length, const std::vector<bool>& cuts, const SegmentFits& fits);

}  // namespace cli
