// The pictures of a split or a batch: made on every core, written in order
// and put in place all together, or none of them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "cli/run_context.h"
#include "cli/run_report.h"
#include "pdf417/error_code.h"

namespace cli {

// One picture of a series, made on any thread.
struct Piece {
  pdf417::ErrorCode Error = pdf417::kOk;
  std::string Picture;
  std::string Notes;  // what --explain tells of it
};

struct Series {
  std::size_t Count = 0;
  std::string Unit;                               // "segments", "lines"
  std::function<std::string(std::size_t)> Path;   // of piece i (from 0)
  std::function<std::string(std::size_t)> Where;  // piece i in a message
  // Fills piece i; called on several threads at once.
  std::function<void(std::size_t, Piece&)> Make;
};

// Makes every piece on the run's threads and adds them to one set of output
// files in order (telling the notes of each, and the progress), then puts
// them in place; the first piece that fails (in order, as a serial run would
// find it) ends the run with nothing written. Returns the exit status.
int WriteSeries(const RunContext& run, const Series& series, Progress& progress);

}  // namespace cli
