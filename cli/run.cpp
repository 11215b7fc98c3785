/*
 * Takes a run from its arguments to an exit status. RunCli turns exceptions into a failure status,
 * RunArguments parses, and RunParsed answers help and version requests or fills one RunContext and
 * hands it to the split, batch or single run. The output path is checked before the data is read,
 * so a wrong one is reported without consuming standard input.
 */
#include "cli/run.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <new>
#include <optional>
#include <string>

#include "cli/batch_run.h"
#include "cli/data_input.h"
#include "cli/exit_status.h"
#include "cli/options.h"
#include "cli/ordered_pool.h"
#include "cli/output_files.h"
#include "cli/output_target.h"
#include "cli/run_context.h"
#include "cli/single_run.h"
#include "cli/split_run.h"
#include "cli/text_marking.h"
#include "cli/usage_text.h"
#include "cli/value_parse.h"

namespace cli {
namespace {

// Reads the file or standard input that holds the data.
int ReadInput(const CliOptions& options, RunInput& input) {
  const bool fromStdin = options.Source == DataSource::Stdin || options.DataFile == "-";
  // Reading from a terminal would leave the program waiting for typed input without a word, so
  // this is a usage error.
  if (fromStdin && ::isatty(STDIN_FILENO))
    return UsageError("no data: give it as an argument, with -d TEXT or -i FILE, or pipe it in");
  // Split and batch runs spread their data over several symbols and so have an input limit of
  // their own.
  const bool many = options.Split || options.Batch;
  ReadResult read = ReadAllBytes(fromStdin ? std::string() : options.DataFile, STDIN_FILENO,
                                 many ? kMaxSplitInputBytes : kMaxSymbolInputBytes);
  if (read.Status == ReadStatus::TooLarge) return Failure(pdf417::kInvalidDataToEncode);
  if (read.Status == ReadStatus::Failed) {
    WriteError("pdf417: cannot read " +
               (fromStdin ? std::string("standard input") : "'" + options.DataFile + "'") + ": " +
               read.Reason + "\n");
    return kExitNoInput;
  }
  input.Bytes = std::move(read.Bytes);
  input.Escapes = options.Escapes;
  return kExitOk;
}

int RunParsed(const CliOptions& options) {
  if (options.Help) {
    if (FileOutcome f = WriteStandardOutput(UsageText()); f.Failed()) return FileFailure(f);
    return kExitOk;
  }
  if (options.Version) {
    if (FileOutcome f = WriteStandardOutput(kVersionText); f.Failed()) return FileFailure(f);
    return kExitOk;
  }

  RunContext run(options, options.Output.value_or("-"));
  if (run.Path != "-" && NamesFolder(run.Path))
    return UsageError("-o wants a file name, not the folder '" + run.Path + "'");
  if (run.Path == "-" && ::isatty(STDOUT_FILENO))
    return UsageError("standard output is a terminal: give -o PATH for the picture");

  // The reproducible-builds convention: a fixed time makes the same files.
  run.Time = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    const std::optional<std::time_t> time = ParseEpochSeconds(epoch);
    // A value that does not parse ends the run; falling back to the current time would quietly
    // give files that differ from build to build.
    if (!time) {
      return UsageError("SOURCE_DATE_EPOCH wants seconds since 1970 (up to the year 9999), not '" +
                        std::string(epoch) + "'");
    }
    run.Time = *time;
  }

  if (options.Source == DataSource::Text) {
    // Text from the arguments has its escapes interpreted whatever options.Escapes says; for data
    // that ReadInput reads, that option decides.
    run.Data.Bytes = options.DataText;
    run.Data.Escapes = true;
  } else if (int status = ReadInput(options, run.Data); status != kExitOk) {
    return status;
  }

  // A batch chooses the ECI of each line itself.
  if (!options.Batch) {
    // Has to follow the reading of the data, since the choice looks at the bytes and at whether
    // they hold escapes.
    run.Data.Eci = ChooseEci(options.Eci, ReadDataText(run.Data.Bytes, run.Data.Escapes), true);
    if (options.Eci.Mode == EciChoice::Kind::Auto && run.Data.Eci && !options.Silent)
      WriteError(Utf8Note("the data is", false));
  }

  run.Format = EffectiveFormat(options);
  run.Threads = UsableProcessors();
  // Progress is redrawn with "\r", which makes sense on a terminal but would clutter a log file.
  run.ShowProgress = !options.Silent && ::isatty(STDERR_FILENO);
  if (options.Split) return RunSplit(run);
  if (options.Batch) return RunBatch(run);
  return RunSingle(run, options.Macro.Given ? &options.Macro : nullptr);
}

int RunArguments(std::span<const std::string_view> args) {
  const ParseOutcome parsed = ParseArguments(args);
  if (!parsed.Ok) return UsageError(parsed.Error);
  // RunContext keeps a reference to these options, so `parsed` must live until RunParsed returns.
  return RunParsed(parsed.Options);
}

}  // namespace

int RunCli(std::span<const std::string_view> args) {
  try {
    return RunArguments(args);
  } catch (const std::bad_alloc&) {
    return Failure(pdf417::kUnknownException);
  } catch (...) {
    return Failure(pdf417::kUnknownException);
  }
}

}  // namespace cli
