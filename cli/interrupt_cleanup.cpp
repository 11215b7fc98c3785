/*
 * Removes registered temporary files when a signal ends the run. Registrations fill slots in a
 * list that only grows, which the handler walks without a lock. gPhase decides between ending at
 * once and waiting: the handler and InterruptsDeferred move it by compare-exchange, so just one of
 * them gets to end the process.
 */
#include "cli/interrupt_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace cli {

// A slot is reused after release; Folder and Name count only while State is kActive.
struct Slot {
  std::atomic<int> State{0};
  int Folder = -1;
  char Name[kMaxTemporaryName + 1] = {};
};

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGTERM};

enum SlotState : int { kFree = 0, kActive = 1 };

// Slots come in chunks that are never freed, so that the handler can walk
// them at any moment; a chunk's Next is set before it is published.
constexpr std::size_t kSlotsPerChunk = 256;
struct Chunk {
  Slot Slots[kSlotsPerChunk];
  Chunk* Next = nullptr;
};
std::atomic<Chunk*> gChunks{nullptr};

// Free slots, for registering and releasing only (never in the handler).
std::mutex gFreeMutex;
std::vector<Slot*>& FreeSlots() {
  static std::vector<Slot*> slots;
  return slots;
}

// kRunning goes to kPlacing and back; a signal turns kPlacing into kPlacingInterrupted, and
// kEnding is final.
enum Phase : int { kRunning, kPlacing, kPlacingInterrupted, kEnding };
std::atomic<int> gPhase{kRunning};
std::atomic<int> gPendingSignal{0};

void RemoveRegistered() {
  for (Chunk* c = gChunks.load(std::memory_order_acquire); c != nullptr; c = c->Next)
    for (Slot& s : c->Slots)
      if (s.State.load(std::memory_order_acquire) == kActive) ::unlinkat(s.Folder, s.Name, 0);
}

[[noreturn]] void EndBy(int sig) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(sig, &standard, nullptr);
  // The signal is blocked while its handler runs; without unblocking, raise would leave it pending
  // and _exit would end the process instead.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

void OnInterrupt(int sig) {
  const int saved = errno;
  int phase = gPhase.load();
  for (;;) {
    if (phase == kRunning) {
      // A failed exchange reloads phase, so the loop decides anew.
      if (gPhase.compare_exchange_weak(phase, kEnding)) break;
    } else if (phase == kPlacing) {
      // Stored before the phase changes, so that whoever sees kPlacingInterrupted finds the
      // signal.
      gPendingSignal.store(sig);
      if (gPhase.compare_exchange_weak(phase, kPlacingInterrupted)) {
        errno = saved;
        return;
      }
    } else {
      // Already held back, or another thread is ending the process.
      errno = saved;
      return;
    }
  }
  RemoveRegistered();
  EndBy(sig);
}

void InstallHandlers() {
  static const bool installed = [] {
    for (int sig : kSignals) {
      struct sigaction old {};
      // An ignored signal (nohup, a background job) stays ignored.
      if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
          old.sa_handler != SIG_DFL)
        continue;
      struct sigaction action {};
      action.sa_handler = OnInterrupt;
      sigemptyset(&action.sa_mask);
      // Keeps a second of these signals from interrupting the handler on the same thread.
      for (int other : kSignals) sigaddset(&action.sa_mask, other);
      action.sa_flags = SA_RESTART;
      ::sigaction(sig, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

Slot* TakeSlot() {
  std::lock_guard<std::mutex> lock(gFreeMutex);
  std::vector<Slot*>& free = FreeSlots();
  if (free.empty()) {
    auto* chunk = new Chunk;
    // Pushed from last to first, so slot 0 is handed out first.
    for (std::size_t i = kSlotsPerChunk; i-- > 0;) free.push_back(&chunk->Slots[i]);
    chunk->Next = gChunks.load(std::memory_order_relaxed);
    gChunks.store(chunk, std::memory_order_release);
  }
  Slot* slot = free.back();
  free.pop_back();
  return slot;
}

}  // namespace

TemporaryRegistration::TemporaryRegistration(int folder, std::string_view name) {
  InstallHandlers();
  Slot* slot = TakeSlot();
  slot->Folder = folder;
  const std::size_t n = name.size() < kMaxTemporaryName ? name.size() : kMaxTemporaryName;
  std::memcpy(slot->Name, name.data(), n);
  slot->Name[n] = '\0';
  // Set last, with release order: a handler that reads kActive also sees the folder and the whole
  // name.
  slot->State.store(kActive, std::memory_order_release);
  slot_ = slot;
}

TemporaryRegistration::~TemporaryRegistration() { Release(); }

TemporaryRegistration::TemporaryRegistration(TemporaryRegistration&& other) noexcept
    : slot_(other.slot_) {
  other.slot_ = nullptr;
}

TemporaryRegistration& TemporaryRegistration::operator=(TemporaryRegistration&& other) noexcept {
  if (this != &other) {
    Release();
    slot_ = other.slot_;
    other.slot_ = nullptr;
  }
  return *this;
}

void TemporaryRegistration::Release() {
  if (slot_ == nullptr) return;
  // Before the slot returns to the free list: another thread could otherwise take it and have its
  // registration switched off by this store.
  slot_->State.store(kFree, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(gFreeMutex);
    FreeSlots().push_back(slot_);
  }
  slot_ = nullptr;
}

InterruptsDeferred::InterruptsDeferred() {
  InstallHandlers();
  int phase = kRunning;
  while (!gPhase.compare_exchange_weak(phase, kPlacing)) {
    // A handler on another thread is ending the process: let it.
    if (phase == kEnding) {
      for (;;) ::pause();
    }
    // owns_ stays false, so the inner destructor leaves the phase alone.
    if (phase != kRunning) return;  // an outer one holds the signals already
  }
  owns_ = true;
}

InterruptsDeferred::~InterruptsDeferred() {
  if (!owns_) return;
  int phase = kPlacing;
  // The strong form, since a spurious failure would be taken for a signal.
  if (gPhase.compare_exchange_strong(phase, kRunning)) return;
  gPhase.store(kEnding);
  RemoveRegistered();
  EndBy(gPendingSignal.load());
}

}  // namespace cli
