// Spreads data over Macro PDF417 segments: each segment takes as large a
// piece as fits one symbol, found by trial encodes.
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

// What one trial encode tells.
struct Trial {
  pdf417::ErrorCode Result = pdf417::kOk;  // 0 when the piece fits
  // How much of a symbol the piece takes, in a unit that decides whether it
  // fits (the data codewords); 0 when not known. Only a guide for where to
  // look next: the result alone decides.
  std::size_t Measure = 0;
};

// Encodes data[begin, end) as segment `index` (the last one when `last`, which
// adds the terminator).
using SegmentTrial =
    std::function<Trial(std::size_t begin, std::size_t end, std::int32_t index, bool last)>;

struct SplitPlan {
  pdf417::ErrorCode Error = pdf417::kOk;  // why not even a small piece fits
  std::vector<std::size_t> Ends;          // end of each segment; the last is the length
  std::size_t Trials = 0;                 // the trial encodes it took
};

// `cuts` (length + 1 entries) marks where the data may be cut; empty means
// anywhere. A piece is taken when it fits and the piece one allowed cut
// longer does not. Each piece's search starts from the size of the piece
// before and is steered by the measures of the trials (the measure that
// fitted and the one that did not, against the bytes each took), then, when
// that does not settle it soon, narrowed by halves: two or three encodes per
// piece for data of one kind.
SplitPlan PlanSegments(std::size_t length, const std::vector<bool>& cuts, const SegmentTrial& trial);

}  // namespace cli
