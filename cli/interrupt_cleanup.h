// What SIGINT, SIGTERM and SIGHUP do to a run that has named temporary
// files: remove them, then end the process by the same signal, so that the
// parent sees the usual status (128 + the signal in a shell).
//
// Signal handlers belong to the whole process, so the names to remove live
// in process-wide slots, filled before the files are created; the handler
// only reads them and calls unlinkat. A signal that arrives while files are
// being put in place waits until that is done (or undone): the handler never
// sees a half-placed set.
#pragma once

#include <cstddef>
#include <string_view>

namespace cli {

// Temporary names are short (they never grow with the name of the target).
inline constexpr std::size_t kMaxTemporaryName = 63;

// One named temporary file, removed by the handler while registered.
class TemporaryRegistration {
 public:
  TemporaryRegistration() = default;
  // `folder` stays open while registered; `name` is at most kMaxTemporaryName bytes.
  TemporaryRegistration(int folder, std::string_view name);
  ~TemporaryRegistration();
  TemporaryRegistration(TemporaryRegistration&& other) noexcept;
  TemporaryRegistration& operator=(TemporaryRegistration&& other) noexcept;
  TemporaryRegistration(const TemporaryRegistration&) = delete;
  TemporaryRegistration& operator=(const TemporaryRegistration&) = delete;

  // The file is gone or has its final name: nothing left to remove.
  void Release();

 private:
  struct Slot* slot_ = nullptr;
};

// While one lives, those signals are held back; when it goes, a signal that
// came meanwhile removes what is still registered and ends the process.
// One at a time per process.
class InterruptsDeferred {
 public:
  InterruptsDeferred();
  ~InterruptsDeferred();
  InterruptsDeferred(const InterruptsDeferred&) = delete;
  InterruptsDeferred& operator=(const InterruptsDeferred&) = delete;

 private:
  bool owns_ = false;
};

}  // namespace cli
