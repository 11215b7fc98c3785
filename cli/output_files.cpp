#include "cli/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace cli {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// "dir/.name.tmp-PID-N": hidden, in the same folder so that rename is atomic.
std::string TemporaryName(const std::string& path, unsigned attempt) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(attempt);
}

}  // namespace

OutputFiles::~OutputFiles() {
  for (const Pending& p : pending_) ::unlink(p.Temporary.c_str());
}

pdf417::ErrorCode OutputFiles::Add(const std::string& path, std::string_view bytes) {
  struct stat st {};
  if (path.empty() || path.back() == '/' ||
      (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
    return pdf417::kCantOpenOutputFile;

  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryName(path, static_cast<unsigned>(pending_.size()) * 100 + attempt);
    // 0666 before the umask: the file gets the permissions of any new file.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return pdf417::kCantOpenOutputFile;

  const bool written = WriteAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    return pdf417::kCantCloseOutputFile;
  }
  pending_.push_back({temporary, path});
  return pdf417::kOk;
}

pdf417::ErrorCode OutputFiles::Commit() {
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    if (std::rename(pending_[i].Temporary.c_str(), pending_[i].Path.c_str()) != 0) {
      // A partial series is of no use to a reader: take back what was placed.
      for (std::size_t j = 0; j < i; ++j) ::unlink(pending_[j].Path.c_str());
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
      RemoveAll();
      return pdf417::kCantCloseOutputFile;
    }
  }
  pending_.clear();
  return pdf417::kOk;
}

void OutputFiles::RemoveAll() {
  for (const Pending& p : pending_) ::unlink(p.Temporary.c_str());
  pending_.clear();
}

pdf417::ErrorCode WriteStandardOutput(std::string_view bytes) {
  return WriteAll(STDOUT_FILENO, bytes) ? pdf417::kOk : pdf417::kCantCloseOutputFile;
}

}  // namespace cli
