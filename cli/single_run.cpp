/*
 * Encodes the data as one symbol, renders it and writes the picture to standard output or to a
 * file. An error code is carried through encoding and rendering, so writing starts only once the
 * whole picture is in memory.
 */
#include "cli/single_run.h"

#include <string>

#include "cli/exit_status.h"
#include "cli/explain.h"
#include "cli/run_report.h"
#include "cli/symbol_setup.h"

namespace cli {
namespace {

using pdf417::ErrorCode;

int WriteOne(const RunContext& run, const std::string& bytes) {
  if (run.Path == "-") {
    if (FileOutcome f = WriteStandardOutput(bytes); f.Failed()) return FileFailure(f);
    Summary(run, StandardOutputSummary(bytes.size()));
    return kExitOk;
  }
  // Even a single file goes through Add and Commit, so a failed write leaves an existing file as
  // it was.
  OutputFiles files;
  if (FileOutcome f = files.Add(run.Path, bytes); f.Failed()) return FileFailure(f);
  if (FileOutcome f = files.Commit(); f.Failed()) return FileFailure(f);
  Summary(run, SummaryLine(1, run.Path, run.Path, bytes.size()));
  return kExitOk;
}

}  // namespace

int RunSingle(const RunContext& run, const MacroOptions* macro) {
  render::BarcodeSettings settings = run.Options.Settings;
  settings.Data = run.Data.EncoderText(run.Data.Bytes, run.Data.Eci);
  pdf417::Pdf417Barcode barcode;
  ErrorCode e = EncodeSymbol(settings, macro, barcode);
  std::string picture;
  if (e == pdf417::kOk) e = Render(run, settings, barcode, picture);
  // Comes before the error check so that a failed run is explained too.
  if (run.Options.Explain) WriteError(Explain(barcode, e));
  if (e != pdf417::kOk) return Failure(e);
  return WriteOne(run, picture);
}

}  // namespace cli
