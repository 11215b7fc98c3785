// What a run tells on standard error besides its errors: progress while a
// long run works (on a terminal only), and one summary line at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

// One line on standard error, rewritten in place with "\r" and wiped by
// Clear, so that the next message starts on a clean line. Nothing is shown
// unless `shown` (standard error is a terminal and the run not silent), nor
// before `after` has passed since construction: a short run stays quiet.
class Progress {
 public:
  Progress(bool shown, std::chrono::milliseconds after);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // "pdf417: STEP, DONE of TOTAL UNIT", at most ten times a second (and
  // at once when the step is a new one).
  void Show(std::string_view step, std::uint64_t done, std::uint64_t total, std::string_view unit);
  // Wipes the line, if one is shown.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  bool shown_;
  Clock::time_point start_;
  Clock::time_point last_{};
  bool drawn_ = false;
  std::string step_;       // of the line drawn
  std::size_t width_ = 0;  // of the line drawn
};

// The delay before progress shows: about a second, or the milliseconds of
// PDF417_PROGRESS_AFTER_MS (a setting for the tests).
std::chrono::milliseconds ProgressDelay();

// The last line of a run that wrote pictures:
//   "pdf417: wrote 612 bytes to standard output"
//   "pdf417: wrote h.png, 612 bytes"
//   "pdf417: wrote 1311 files, r-0001.png to r-1311.png, 18734567 bytes"
// `first` and `last` are the first and the last file's names.
std::string SummaryLine(std::size_t files, const std::string& first, const std::string& last,
                        std::uint64_t bytes);
std::string StandardOutputSummary(std::uint64_t bytes);

}  // namespace cli
