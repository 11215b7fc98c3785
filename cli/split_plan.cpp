#include "cli/split_plan.h"

#include <algorithm>

namespace cli {
namespace {

// The nearest allowed cut at or before p, but not before `floor`.
std::size_t SnapDown(const std::vector<bool>& cuts, std::size_t floor, std::size_t p) {
  if (cuts.empty()) return p;
  while (p > floor && !cuts[p]) --p;
  return p;
}

// The first allowed cut after `begin`.
std::size_t NextCut(const std::vector<bool>& cuts, std::size_t begin, std::size_t length) {
  if (cuts.empty()) return begin + 1;
  std::size_t p = begin + 1;
  while (p < length && !cuts[p]) ++p;
  return p;
}

}  // namespace

SplitPlan PlanSegments(std::size_t length, const std::vector<bool>& cuts, const SegmentFits& fits) {
  SplitPlan plan;
  std::size_t begin = 0;
  for (std::int32_t index = 1;; ++index) {
    pdf417::ErrorCode whole = pdf417::kDataTooLarge;
    if (length - begin <= kMaxSegmentBytes) {
      whole = fits(begin, length, index, true);
      if (whole == pdf417::kOk) {
        plan.Ends.push_back(length);
        return plan;
      }
    }
    if (length - begin <= 1) {
      plan.Error = whole;
      return plan;
    }
    if (index == pdf417::kMaxMacroSegments) {
      plan.Error = pdf417::kMacroSegmentCount;
      return plan;
    }
    // Largest p whose piece [begin, SnapDown(p)) fits; an empty piece counts as
    // fitting so that the predicate holds on a prefix of the range.
    const std::size_t limit = std::min(length - 1, begin + kMaxSegmentBytes);
    std::size_t lo = begin;
    std::size_t hi = limit;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo + 1) / 2;
      const std::size_t end = SnapDown(cuts, begin, mid);
      if (end == begin || fits(begin, end, index, false) == pdf417::kOk) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    const std::size_t end = SnapDown(cuts, begin, lo);
    if (end == begin) {
      // Not even the smallest piece fits: report the encoder's reason.
      plan.Error = fits(begin, NextCut(cuts, begin, length), index, false);
      if (plan.Error == pdf417::kOk) plan.Error = pdf417::kFail;
      return plan;
    }
    plan.Ends.push_back(end);
    begin = end;
  }
}

}  // namespace cli
