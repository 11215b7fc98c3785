// Independent pieces of work done on every core the program may use, with
// their results taken in order on the calling thread, so that what comes out
// is what a serial run gives.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace cli {

// The processors this process may run on (its affinity mask, so that
// `taskset -c 0` means one), at least 1.
unsigned UsableProcessors();

// How many results RunInSlots keeps at once for `threads` threads: enough to
// keep every thread busy while the taker handles one, few enough to bound
// the memory they hold.
std::size_t SlotCount(std::size_t count, unsigned threads);

// Calls make(i, slot) for i = 0 .. count - 1 on up to `threads` threads, and
// take(i, slot) on the calling thread strictly in order of i, each after
// make(i, slot) has returned; slot (below SlotCount) is where make leaves the
// result for take, and is not used again before take has returned. When take
// returns false no further take is called, and the work stops as soon as the
// running makes are done. With one thread (or none to be had) everything
// runs on the calling thread, make(i) then take(i). `make` must not throw;
// an exception from `take` is passed on once every thread has ended.
void RunInSlots(std::size_t count, unsigned threads,
                const std::function<void(std::size_t i, std::size_t slot)>& make,
                const std::function<bool(std::size_t i, std::size_t slot)>& take);

// The same with the results held here: take(i, result) gets what make(i)
// returned.
template <typename Result>
void RunInOrder(std::size_t count, unsigned threads,
                const std::function<Result(std::size_t)>& make,
                const std::function<bool(std::size_t, Result&)>& take) {
  std::vector<Result> results(SlotCount(count, threads));
  RunInSlots(
      count, threads, [&](std::size_t i, std::size_t slot) { results[slot] = make(i); },
      [&](std::size_t i, std::size_t slot) {
        const bool more = take(i, results[slot]);
        results[slot] = Result();  // its memory goes back at once
        return more;
      });
}

}  // namespace cli
