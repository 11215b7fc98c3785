// Spreads data over Macro PDF417 segments: each segment takes the largest
// piece that still fits one symbol, found by trial encodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pdf417/error_code.h"
#include "pdf417/limits.h"

namespace cli {

// No symbol holds more source bytes than this (numeric compaction of digits
// given as escapes stays below it), which bounds every search.
inline constexpr std::size_t kMaxSegmentBytes = 12000;

// Encodes data[begin, end) as segment `index` (the last one when `last`, which
// adds the terminator) and returns the encoder's result: 0 when it fits.
using SegmentFits =
    std::function<pdf417::ErrorCode(std::size_t begin, std::size_t end, std::int32_t index, bool last)>;

struct SplitPlan {
  pdf417::ErrorCode Error = pdf417::kOk;  // why not even a small piece fits
  std::vector<std::size_t> Ends;          // end of each segment; the last is the length
};

// `cuts` (length + 1 entries) marks where the data may be cut; empty means
// anywhere. Fitting is taken to grow no easier with more data, so a binary
// search on the byte count finds each piece.
SplitPlan PlanSegments(std::size_t length, const std::vector<bool>& cuts, const SegmentFits& fits);

}  // namespace cli
