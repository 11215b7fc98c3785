// Output files that appear whole or not at all, and never cost the user a
// file: each picture is written to a temporary file in its target's folder
// (unnamed where the file system allows, so that even a killed run leaves
// nothing), and only when all of them are written are they put in place
// together. Every file that a commit replaces is kept under a hidden link
// until the last one is in place; if a step fails, each replaced file is put
// back as it was.
//
// Targets: a symbolic link is followed and the file it leads to replaced, the
// link kept; a device, FIFO or socket is written into, as `cat > PATH` does
// (before any file is put in place, since writing into one cannot be undone).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "pdf417/error_code.h"

namespace cli {

// The outcome of a file operation: the code for the exit status, and for a
// failure the message, naming the path and the system's reason
// ("cannot create 'x/y.png': No such file or directory").
struct FileOutcome {
  pdf417::ErrorCode Code = pdf417::kOk;
  std::string Message;
  bool Failed() const { return Code != pdf417::kOk; }
};

class OutputFiles {
 public:
  OutputFiles();
  // Removes every temporary file not committed; nothing else is touched.
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // Writes `bytes` to a temporary file for `path` (or keeps them, for a
  // device or FIFO). Code 25 when the file cannot be created (folder missing
  // or not writable, name too long, `path` a folder), 26 when writing fails
  // or an existing file cannot be replaced. Several threads may add at once.
  FileOutcome Add(const std::string& path, std::string_view bytes);

  // Puts every added file in place, in the order of their paths; 26 when a
  // step fails, after every file that existed has been put back. Call it
  // once, after every Add has returned. SIGINT, SIGTERM and SIGHUP wait
  // until it is done.
  FileOutcome Commit();

 private:
  struct Pending;
  struct Folder;
  struct Step;
  int FolderFd(const std::string& folder, int& error);
  bool TakeUnnamedSlot();
  FileOutcome Place(Pending& p, Step& step);
  void Undo(const Step& step, std::string& message);
  void DropAll();

  std::mutex mutex_;  // guards the members below during Add
  std::vector<std::unique_ptr<Folder>> folders_;
  std::vector<std::unique_ptr<Pending>> pending_;
  std::size_t unnamedOpen_ = 0;
  std::size_t unnamedLimit_ = 0;
  bool limitRaised_ = false;
};

// Whether `path` can be written, found out before any work is done (a
// temporary file is created and dropped at once); as Add.
FileOutcome CheckOutput(const std::string& path);

// Writes all of `bytes` to `fd`, waiting while a non-blocking one is full:
// 0, or the errno of why not all of them could be written.
int WriteAll(int fd, std::string_view bytes);

// Writes all of `bytes` to standard output, waiting while a non-blocking
// one is full; 26 when that fails.
FileOutcome WriteStandardOutput(std::string_view bytes);

}  // namespace cli
