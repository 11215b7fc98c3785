/*
 * Builds the progress line and the closing summary of a run. Show draws over the previous line and
 * remembers its step, time and width; Clear uses that width to blank it and does nothing when no
 * line is drawn. Other messages need a Clear before them, or they would continue on the progress
 * line.
 */
#include "cli/run_report.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "cli/run_context.h"

namespace cli {
namespace {

constexpr std::chrono::milliseconds kDefaultDelay{1000};
constexpr std::chrono::milliseconds kRedrawEvery{100};

std::string Bytes(std::uint64_t bytes) {
  std::string text = std::to_string(bytes);
  text += bytes == 1 ? " byte" : " bytes";
  return text;
}

}  // namespace

Progress::Progress(bool shown, std::chrono::milliseconds after)
    : shown_(shown), start_(Clock::now() + after) {}

Progress::~Progress() { Clear(); }

void Progress::Show(std::string_view step, std::uint64_t done, std::uint64_t total,
                    std::string_view unit) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  // A new step skips the wait between redraws but not the initial delay, so a run that ends before
  // start_ draws nothing.
  if (now < start_ || (drawn_ && step == step_ && now - last_ < kRedrawEvery)) return;
  last_ = now;
  step_ = step;
  std::string line = "\rpdf417: ";
  line += step;
  line += ", ";
  line += std::to_string(done);
  line += " of ";
  line += std::to_string(total);
  line += ' ';
  line += unit;
  // A shorter line leaves no tail of the longer one before it.
  const std::size_t width = line.size() - 1;
  // The width leaves out the leading "\r", which takes no column. A line of 30 after one of 34
  // gets four spaces, and 30 is then remembered because the rest is already blank.
  if (width < width_) line.append(width_ - width, ' ');
  width_ = width;
  drawn_ = true;
  WriteError(line);
}

void Progress::Clear() {
  if (!drawn_) return;
  // Room for width_ spaces between two "\r": the first returns to the start of the line, the last
  // leaves the cursor there.
  std::string wipe(width_ + 2, ' ');
  wipe.front() = '\r';
  wipe.back() = '\r';
  WriteError(wipe);
  drawn_ = false;
  width_ = 0;
}

std::chrono::milliseconds ProgressDelay() {
  const char* text = std::getenv("PDF417_PROGRESS_AFTER_MS");
  if (text == nullptr) return kDefaultDelay;
  const std::string_view value(text);
  unsigned ms = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
  // The whole value must be a number: "250" gives 250 ms, while "250ms", "-5" and an empty value
  // give the default.
  if (ec != std::errc() || end != value.data() + value.size()) return kDefaultDelay;
  return std::chrono::milliseconds(ms);
}

std::string SummaryLine(std::size_t files, const std::string& first, const std::string& last,
                        std::uint64_t bytes) {
  std::string line = "pdf417: wrote ";
  if (files == 1) {
    line += first;
  } else {
    line += std::to_string(files);
    line += " files";
    // With no files there are no names to tell, and the line reads "wrote 0 files, 0 bytes".
    if (files > 1) {
      line += ", ";
      line += first;
      line += " to ";
      line += last;
    }
  }
  line += ", ";
  line += Bytes(bytes);
  line += '\n';
  return line;
}

std::string StandardOutputSummary(std::uint64_t bytes) {
  std::string line = "pdf417: wrote ";
  line += Bytes(bytes);
  line += " to standard output\n";
  return line;
}

}  // namespace cli
