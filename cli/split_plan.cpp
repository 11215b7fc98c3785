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

// The search for one piece [begin, end): whether the piece up to position p
// (snapped down to an allowed cut) fits, asking the encoder once per end.
class PieceSearch {
 public:
  PieceSearch(const std::vector<bool>& cuts, std::size_t begin, std::int32_t index,
              const SegmentFits& fits, std::size_t& trials)
      : cuts_(cuts), begin_(begin), index_(index), fits_(fits), trials_(trials), lastEnd_(begin) {}

  // An empty piece counts as fitting, so that the answer holds on a prefix
  // of the positions.
  bool Fits(std::size_t p) {
    const std::size_t end = SnapDown(cuts_, begin_, p);
    if (end == begin_) return true;
    if (end == lastEnd_) return lastFits_;
    ++trials_;
    lastEnd_ = end;
    lastFits_ = fits_(begin_, end, index_, false) == pdf417::kOk;
    return lastFits_;
  }

  // The largest position in [lo, hi] that fits, given that lo does and hi + 1
  // (when hi is below the limit) does not.
  std::size_t Bisect(std::size_t lo, std::size_t hi) {
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo + 1) / 2;
      if (Fits(mid)) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    return lo;
  }

  // The largest position up to `limit` that fits, searched outward from
  // `guess` in steps that double: next to the guess when the pieces keep
  // their size, as they do for data of one kind, in two encodes.
  std::size_t Largest(std::size_t guess, std::size_t limit) {
    guess = std::clamp(guess, begin_ + 1, limit);
    if (Fits(guess)) {
      std::size_t lo = guess;
      for (std::size_t step = 1;; step *= 2) {
        if (lo == limit) return lo;
        const std::size_t probe = std::min(limit, lo + step);
        if (!Fits(probe)) return Bisect(lo, probe - 1);
        lo = probe;
      }
    }
    std::size_t failed = guess;
    for (std::size_t step = 1;; step *= 2) {
      const std::size_t probe = failed - std::min(step, failed - begin_);
      if (Fits(probe)) return Bisect(probe, failed - 1);
      failed = probe;
    }
  }

 private:
  const std::vector<bool>& cuts_;
  std::size_t begin_;
  std::int32_t index_;
  const SegmentFits& fits_;
  std::size_t& trials_;
  std::size_t lastEnd_;  // the end asked last (begin: none yet, as that one fits)
  bool lastFits_ = true;
};

// Where the search for the first piece starts: a symbol's worth of bytes in
// byte compaction, far from neither end of what symbols hold.
constexpr std::size_t kFirstGuess = 1024;

}  // namespace

SplitPlan PlanSegments(std::size_t length, const std::vector<bool>& cuts, const SegmentFits& fits) {
  SplitPlan plan;
  std::size_t begin = 0;
  std::size_t previous = kFirstGuess;  // the size of the piece before
  for (std::int32_t index = 1;; ++index) {
    pdf417::ErrorCode whole = pdf417::kDataTooLarge;
    if (length - begin <= kMaxSegmentBytes) {
      ++plan.Trials;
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
    if (index == kMaxSegments) {
      plan.Error = pdf417::kMacroSegmentCount;
      return plan;
    }
    const std::size_t limit = std::min(length - 1, begin + kMaxSegmentBytes);
    PieceSearch search(cuts, begin, index, fits, plan.Trials);
    const std::size_t end = SnapDown(cuts, begin, search.Largest(begin + previous, limit));
    if (end == begin) {
      // Not even the smallest piece fits: report the encoder's reason.
      ++plan.Trials;
      plan.Error = fits(begin, NextCut(cuts, begin, length), index, false);
      if (plan.Error == pdf417::kOk) plan.Error = pdf417::kFail;
      return plan;
    }
    plan.Ends.push_back(end);
    previous = end - begin;
    begin = end;
  }
}

}  // namespace cli
