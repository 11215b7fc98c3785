/*
 * Spreads numbered pieces of work over a pool of threads while the calling thread takes the
 * results in order. The slots form a ring: piece i uses slot i % window, and a worker starts a
 * piece only while it lies less than one window ahead of the count taken. One mutex guards the
 * counters, the ready flags and stop; make and take run outside it. Workers and taker wake each
 * other through two condition variables.
 */
#include "cli/ordered_pool.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace cli {

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  // More processors than a cpu_set_t holds, or no affinity to be had.
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

namespace {

void RunHere(std::size_t count, const std::function<void(std::size_t, std::size_t)>& make,
             const std::function<bool(std::size_t, std::size_t)>& take) {
  for (std::size_t i = 0; i < count; ++i) {
    make(i, 0);
    if (!take(i, 0)) return;
  }
}

std::size_t Workers(std::size_t count, unsigned threads) {
  // No more threads than pieces: 3 pieces on 8 threads give 3 workers, and so 12 slots.
  return threads <= 1 || count <= 1 ? 1 : std::min<std::size_t>(threads, count);
}

}  // namespace

std::size_t SlotCount(std::size_t count, unsigned threads) {
  const std::size_t workers = Workers(count, threads);
  return workers == 1 ? 1 : workers * 4;
}

void RunInSlots(std::size_t count, unsigned threads,
                const std::function<void(std::size_t, std::size_t)>& make,
                const std::function<bool(std::size_t, std::size_t)>& take) {
  const std::size_t workers = Workers(count, threads);
  if (workers == 1) return RunHere(count, make, take);
  const std::size_t window = SlotCount(count, threads);

  std::mutex mutex;
  std::condition_variable made;  // the taker waits for its next piece
  std::condition_variable room;  // the workers wait for the window to move
  std::vector<std::uint8_t> ready(window, 0);
  std::size_t nextToMake = 0;
  std::size_t taken = 0;
  bool stop = false;

  auto work = [&] {
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock lock(mutex);
        // With a window of 8, piece 8 waits until piece 0 has been taken, because both use slot 0.
        room.wait(lock, [&] { return stop || nextToMake >= count || nextToMake < taken + window; });
        if (stop || nextToMake >= count) return;
        i = nextToMake++;
      }
      make(i, i % window);
      {
        std::lock_guard lock(mutex);
        ready[i % window] = 1;
      }
      // One wake-up is enough, as the calling thread alone waits on made.
      made.notify_one();
    }
  };

  std::vector<std::thread> pool;
  pool.reserve(workers);
  for (std::size_t t = 0; t < workers; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads than asked for; those made do the work
    }
  }
  // No piece has been started yet, so the serial path can begin at 0.
  if (pool.empty()) return RunHere(count, make, take);

  // Joining comes before the return or rethrow, since the workers use this function's locals and
  // destroying a joinable std::thread ends the program.
  auto finish = [&] {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    room.notify_all();
    for (std::thread& t : pool) t.join();
  };
  try {
    for (std::size_t i = 0; i < count; ++i) {
      {
        std::unique_lock lock(mutex);
        made.wait(lock, [&] { return ready[i % window] != 0; });
        // Cleared before taken moves on; later it could wipe the mark of the next piece in this
        // slot.
        ready[i % window] = 0;
      }
      const bool more = take(i, i % window);
      {
        std::lock_guard lock(mutex);
        taken = i + 1;
        if (!more) stop = true;
      }
      room.notify_all();
      if (!more) break;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace cli
