// Output files that appear whole or not at all: each is written to a
// temporary file in its own folder, and all of them are renamed into place
// only when the last one is written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf417/error_code.h"

namespace cli {

class OutputFiles {
 public:
  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  // Removes every temporary file not yet committed.
  ~OutputFiles();

  // Writes `bytes` to a temporary file beside `path`. 25 when it cannot be
  // created (or `path` is a folder), 26 when writing or closing fails.
  pdf417::ErrorCode Add(const std::string& path, std::string_view bytes);
  // Renames every temporary file to its path; 26 when one cannot be renamed,
  // after removing the ones already renamed and the rest of the temporaries.
  pdf417::ErrorCode Commit();

 private:
  struct Pending {
    std::string Temporary;
    std::string Path;
  };
  void RemoveAll();
  std::vector<Pending> pending_;
};

// Writes all of `bytes` to standard output; 26 when that fails.
pdf417::ErrorCode WriteStandardOutput(std::string_view bytes);

}  // namespace cli
