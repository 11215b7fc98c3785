#include "cli/run_report.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string>

namespace cli {
namespace {

constexpr std::chrono::milliseconds kDefaultDelay{1000};
constexpr std::chrono::milliseconds kRedrawEvery{100};

void WriteAll(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string Bytes(std::uint64_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

Progress::Progress(bool shown, std::chrono::milliseconds after)
    : shown_(shown), start_(Clock::now() + after) {}

Progress::~Progress() { Clear(); }

void Progress::Show(std::string_view step, std::uint64_t done, std::uint64_t total,
                    std::string_view unit) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (now < start_ || (drawn_ && now - last_ < kRedrawEvery)) return;
  last_ = now;
  std::string line = "pdf417: ";
  line += step;
  line += ", " + std::to_string(done) + " of " + std::to_string(total) + " ";
  line += unit;
  // A shorter line leaves no tail of the longer one before it.
  const std::size_t width = line.size();
  if (width < width_) line.append(width_ - width, ' ');
  width_ = width;
  drawn_ = true;
  WriteAll("\r" + line);
}

void Progress::Clear() {
  if (!drawn_) return;
  WriteAll("\r" + std::string(width_, ' ') + "\r");
  drawn_ = false;
  width_ = 0;
}

std::chrono::milliseconds ProgressDelay() {
  const char* text = std::getenv("PDF417_PROGRESS_AFTER_MS");
  if (text == nullptr) return kDefaultDelay;
  const std::string_view value(text);
  unsigned ms = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
  if (ec != std::errc() || end != value.data() + value.size()) return kDefaultDelay;
  return std::chrono::milliseconds(ms);
}

std::string SummaryLine(std::size_t files, const std::string& first, const std::string& last,
                        std::uint64_t bytes) {
  if (files == 1) return "pdf417: wrote " + first + ", " + Bytes(bytes) + "\n";
  std::string line = "pdf417: wrote " + std::to_string(files) + " files, ";
  if (files > 1) line += first + " to " + last + ", ";
  return line + Bytes(bytes) + "\n";
}

std::string StandardOutputSummary(std::uint64_t bytes) {
  return "pdf417: wrote " + Bytes(bytes) + " to standard output\n";
}

}  // namespace cli
