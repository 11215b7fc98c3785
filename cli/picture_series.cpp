/*
 * Makes the pictures of a series in parallel and takes them back in index order for one shared set
 * of output files. The second callback does the reporting and adding; it stops the series by
 * setting the status and returning false. Leaving before Commit lets the destructor of the files
 * remove the temporary ones.
 */
#include "cli/picture_series.h"

#include <cstdint>

#include "cli/exit_status.h"
#include "cli/ordered_pool.h"
#include "cli/output_files.h"

namespace cli {

int WriteSeries(const RunContext& run, const Series& series, Progress& progress) {
  OutputFiles files;
  std::uint64_t bytes = 0;
  int status = kExitOk;
  RunInOrder<Piece>(
      series.Count, run.Threads,
      [&](std::size_t i) {
        Piece piece;
        try {
          series.Make(i, piece);
        } catch (...) {  // in practice exhausted memory
          // Make may have thrown halfway, so its partly filled notes and picture are dropped
          // first.
          piece = Piece();
          piece.Error = pdf417::kUnknownException;
        }
        return piece;
      },
      [&](std::size_t i, Piece& piece) {
        if (!piece.Notes.empty()) {
          progress.Clear();
          WriteError(piece.Notes);
        }
        if (piece.Error != pdf417::kOk) {
          progress.Clear();
          status = Failure(piece.Error, series.Where(i));
          return false;
        }
        if (FileOutcome f = files.Add(series.Path(i), piece.Picture); f.Failed()) {
          progress.Clear();
          status = FileFailure(f);
          return false;
        }
        bytes += piece.Picture.size();
        progress.Show("writing", i + 1, series.Count, series.Unit);
        return true;
      });
  progress.Clear();
  if (status != kExitOk) return status;
  if (FileOutcome f = files.Commit(); f.Failed()) return FileFailure(f);
  // For an empty series Count - 1 would wrap around, so no path is asked for.
  const std::string first = series.Count > 0 ? series.Path(0) : std::string();
  const std::string last = series.Count > 0 ? series.Path(series.Count - 1) : std::string();
  Summary(run, SummaryLine(series.Count, first, last, bytes));
  return kExitOk;
}

}  // namespace cli
