// Work on several threads whose results are taken in order: every piece is
// made once and taken once, in order, on the calling thread; a take that
// says stop ends the run; one thread means no thread at all.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/ordered_pool.h"

namespace {

TEST(OrderedPool, EveryPieceIsTakenOnceInOrderOnTheCallingThread) {
  for (unsigned threads : {1u, 2u, 7u, 64u}) {
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{1000}}) {
      std::vector<std::atomic<int>> made(count);
      std::vector<std::size_t> taken;
      bool onCaller = true;
      const std::thread::id caller = std::this_thread::get_id();
      cli::RunInOrder<std::string>(
          count, threads,
          [&](std::size_t i) {
            ++made[i];
            // Later pieces finish first now and then.
            if (i % 7 == 0) std::this_thread::yield();
            return std::to_string(i);
          },
          [&](std::size_t i, std::string& result) {
            onCaller = onCaller && std::this_thread::get_id() == caller;
            EXPECT_EQ(result, std::to_string(i));
            taken.push_back(i);
            return true;
          });
      ASSERT_EQ(taken.size(), count) << threads << " threads";
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(taken[i], i);
        EXPECT_EQ(made[i], 1) << "piece " << i;
      }
      EXPECT_TRUE(onCaller);
    }
  }
}

TEST(OrderedPool, OneThreadMakesEachPieceJustBeforeItIsTaken) {
  std::vector<std::string> events;
  cli::RunInOrder<int>(
      3, 1,
      [&](std::size_t i) {
        events.push_back("make " + std::to_string(i));
        return 0;
      },
      [&](std::size_t i, int&) {
        events.push_back("take " + std::to_string(i));
        return true;
      });
  EXPECT_EQ(events, (std::vector<std::string>{"make 0", "take 0", "make 1", "take 1", "make 2",
                                              "take 2"}));
}

TEST(OrderedPool, AFalseTakeStopsTheWorkSoon) {
  for (unsigned threads : {1u, 4u}) {
    std::atomic<std::size_t> made{0};
    std::size_t takes = 0;
    cli::RunInOrder<int>(
        100000, threads,
        [&](std::size_t) {
          ++made;
          return 0;
        },
        [&](std::size_t i, int&) {
          ++takes;
          return i < 9;
        });
    EXPECT_EQ(takes, 10u);
    // The workers run ahead by a few pieces each, not through the rest.
    EXPECT_LE(made.load(), 10u + cli::SlotCount(100000, threads) + threads) << threads;
  }
}

TEST(OrderedPool, AnExceptionFromTakeEndsTheThreadsAndPassesOn) {
  EXPECT_THROW(cli::RunInOrder<int>(
                   1000, 4, [](std::size_t) { return 0; },
                   [](std::size_t i, int&) -> bool {
                     if (i == 3) throw std::runtime_error("stop");
                     return true;
                   }),
               std::runtime_error);
}

TEST(OrderedPool, UsableProcessorsAreAtLeastOne) { EXPECT_GE(cli::UsableProcessors(), 1u); }

}  // namespace
