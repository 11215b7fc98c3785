#include "cli/split_plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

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

// What the trials so far tell of the measure that fits. Every piece but the
// last is held against the same bound (the same settings, a Macro block of
// the same size), so what one piece's trials found guides the next.
struct MeasureBounds {
  std::size_t Fitted = 0;  // the largest measure that fitted; 0: none yet
  std::size_t Failed = 0;  // the smallest that did not; 0: none yet

  void Note(bool fits, std::size_t measure) {
    if (measure == 0) return;
    if (fits) {
      Fitted = std::max(Fitted, measure);
    } else if (Failed == 0 || measure < Failed) {
      Failed = measure;
    }
  }
  // The measure to aim at: the bound itself once it is known, else the
  // middle of what is not; 0 while nothing has failed.
  std::size_t Target() const {
    if (Failed == 0) return 0;
    if (Fitted + 1 >= Failed) return Failed - 1;
    return Fitted + (Failed - Fitted) / 2;
  }
};

// A position in the data and the measure of the piece up to it (0: none).
struct Point {
  std::size_t Pos = 0;
  std::size_t Measure = 0;
};

// The search for one piece [begin, end). Positions are snapped down to an
// allowed cut, so that whether a position fits is whether the piece up to
// the cut before it does; each end is encoded once.
class PieceSearch {
 public:
  PieceSearch(const std::vector<bool>& cuts, std::size_t begin, std::int32_t index,
              const SegmentTrial& trial, std::size_t& trials, MeasureBounds& bounds)
      : cuts_(cuts), begin_(begin), index_(index), trial_(trial), trials_(trials),
        bounds_(bounds) {}

  // The largest position up to `limit` that fits while the next allowed cut
  // does not (or is beyond the limit), searched from `guess`.
  std::size_t Largest(std::size_t guess, std::size_t limit) {
    lo_ = {begin_, 0};     // the empty piece fits
    hi_ = {limit + 1, 0};  // beyond the limit counts as not fitting
    std::size_t probe = std::clamp(guess, begin_ + 1, limit);
    // Steps that double while nothing has failed, or nothing has fitted.
    std::size_t up = std::max<std::size_t>(1, (probe - begin_) / 32);
    std::size_t down = 1;
    for (int step = 0;; ++step) {
      const auto [fits, measure] = Try(probe);
      const Point last{probe, measure};
      if (fits) {
        lo_ = last;
      } else {
        hi_ = {SnapDown(cuts_, begin_, probe), measure};
      }
      if (hi_.Pos <= lo_.Pos + 1) return lo_.Pos;
      if (step < kGuidedSteps) {
        if (const std::size_t p = Guided(fits, previous_, last); p != 0) {
          previous_ = last;
          probe = std::clamp(p, lo_.Pos + 1, hi_.Pos - 1);
          continue;
        }
      }
      previous_ = last;
      if (hi_.Pos > limit) {
        probe = std::min(limit, lo_.Pos + up);
        up *= 2;
      } else if (lo_.Pos == begin_) {
        probe = hi_.Pos - std::min(down, hi_.Pos - begin_ - 1);
        down *= 2;
      } else {
        probe = lo_.Pos + (hi_.Pos - lo_.Pos) / 2;
      }
    }
  }

 private:
  // Steps steered by the measure before plain halving takes over, so that
  // data whose measure misleads costs a few trials more, not many.
  static constexpr int kGuidedSteps = 8;

  std::pair<bool, std::size_t> Try(std::size_t p) {
    const std::size_t end = SnapDown(cuts_, begin_, p);
    if (end == begin_) return {true, 0};
    if (const auto known = tried_.find(end); known != tried_.end()) return known->second;
    ++trials_;
    const Trial t = trial_(begin_, end, index_, false);
    const std::pair<bool, std::size_t> result{t.Result == pdf417::kOk, t.Measure};
    bounds_.Note(result.first, result.second);
    tried_.emplace(end, result);
    return result;
  }

  // Bytes per unit of measure: from the last two trials when their measures
  // differ (the local density), else across the bracket, else from the
  // start of the piece; 0 when nothing tells.
  double Slope(const Point& before, const Point& last) const {
    auto between = [](const Point& a, const Point& b) {
      if (a.Measure == 0 || b.Measure == 0 || a.Measure == b.Measure) return 0.0;
      return (static_cast<double>(b.Pos) - static_cast<double>(a.Pos)) /
             (static_cast<double>(b.Measure) - static_cast<double>(a.Measure));
    };
    for (double s : {between(before, last), between(lo_, hi_)}) {
      if (s > 0) return s;
    }
    for (const Point& p : {last, lo_, hi_}) {
      if (p.Measure != 0 && p.Pos > begin_) {
        return static_cast<double>(p.Pos - begin_) / static_cast<double>(p.Measure);
      }
    }
    return 0;
  }

  // The next position the measures point to, 0 for none. The goal is the
  // first position that does not fit: where the measure passes the target.
  // After a fit the probe goes there (to fail), after a failure just before
  // it (to fit), so that the two trials that end the search come soon.
  std::size_t Guided(bool fitted, const Point& before, const Point& last) const {
    const std::size_t target = bounds_.Target();
    if (target == 0) return 0;
    if (lo_.Measure != 0 && lo_.Measure >= target) return lo_.Pos + 1;
    const double slope = Slope(before, last);
    if (slope <= 0) return 0;
    const Point& from = last.Measure != 0 ? last : (lo_.Measure != 0 ? lo_ : hi_);
    const double boundary = static_cast<double>(from.Pos) +
                            (static_cast<double>(target) + 1 - static_cast<double>(from.Measure)) * slope;
    const double p = std::ceil(boundary) - (fitted ? 0 : 1);
    if (!(p > static_cast<double>(begin_))) return begin_ + 1;
    if (p >= static_cast<double>(begin_ + kMaxSegmentBytes)) return begin_ + kMaxSegmentBytes;
    return static_cast<std::size_t>(p);
  }

  const std::vector<bool>& cuts_;
  std::size_t begin_;
  std::int32_t index_;
  const SegmentTrial& trial_;
  std::size_t& trials_;
  MeasureBounds& bounds_;
  Point lo_;        // fits
  Point hi_;        // does not
  Point previous_;  // the trial before the last
  std::map<std::size_t, std::pair<bool, std::size_t>> tried_;  // by end
};

// Where the search for the first piece starts: a symbol's worth of bytes in
// byte compaction, far from neither end of what symbols hold.
constexpr std::size_t kFirstGuess = 1024;

}  // namespace

SplitPlan PlanSegments(std::size_t length, const std::vector<bool>& cuts, const SegmentTrial& trial) {
  SplitPlan plan;
  MeasureBounds bounds;
  std::size_t begin = 0;
  std::size_t previous = kFirstGuess;  // the size of the piece before
  for (std::int32_t index = 1;; ++index) {
    pdf417::ErrorCode whole = pdf417::kDataTooLarge;
    if (length - begin <= kMaxSegmentBytes) {
      ++plan.Trials;
      whole = trial(begin, length, index, true).Result;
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
    const std::size_t limit = std::min(length - 1, begin + kMaxSegmentBytes);
    PieceSearch search(cuts, begin, index, trial, plan.Trials, bounds);
    const std::size_t end = SnapDown(cuts, begin, search.Largest(begin + previous, limit));
    if (end == begin) {
      // Not even the smallest piece fits: report the encoder's reason.
      ++plan.Trials;
      plan.Error = trial(begin, NextCut(cuts, begin, length), index, false).Result;
      if (plan.Error == pdf417::kOk) plan.Error = pdf417::kFail;
      return plan;
    }
    plan.Ends.push_back(end);
    previous = end - begin;
    begin = end;
  }
}

}  // namespace cli
