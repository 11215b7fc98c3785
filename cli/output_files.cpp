#include "cli/output_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/interrupt_cleanup.h"
#include "cli/output_target.h"

namespace cli {

using pdf417::kCantCloseOutputFile;
using pdf417::kCantOpenOutputFile;

struct OutputFiles::Folder {
  std::string Path;
  int Fd = -1;
  bool UnnamedRefused = false;  // the file system has no O_TMPFILE
};

struct OutputFiles::Pending {
  std::string Given;
  OutputTarget Target;
  int Folder = -1;          // owned by folders_
  int Fd = -1;              // an unnamed temporary file, open until it is linked
  std::string Temporary;    // else the named one, in Folder
  TemporaryRegistration Registration;
  std::string Bytes;        // for a device or FIFO, written at commit
};

struct OutputFiles::Step {
  Pending* File = nullptr;
  std::string Backup;  // the replaced file's hidden name while the commit runs
  bool Moved = false;  // the file was moved there, not linked (no hard links)
  bool Placed = false; // in place, though the step failed after that
};

namespace {

// Descriptors kept free for everything else the run opens.
constexpr std::size_t kSpareDescriptors = 32;
// Enough unnamed temporaries for any split that fits in memory.
constexpr rlim_t kWantedDescriptors = 1u << 16;

FileOutcome Fail(pdf417::ErrorCode code, const char* what, const std::string& path, int error) {
  return {code, std::string(what) + " '" + path + "': " + std::strerror(error)};
}

// Short whatever the target's name, so that any name the file system takes
// can be written: ".pdf417-PID-N.tmp".
std::string TemporaryName(const char* suffix) {
  static std::atomic<unsigned long> counter{0};
  return ".pdf417-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + suffix;
}

// A replacement keeps the replaced file's owner and permissions, as writing
// into it would; where that is not allowed the picture still counts more.
void KeepOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
  }
  if (::fchmod(fd, old.st_mode & 0777) != 0) {
  }
}

// Gives an unnamed file its name: directly where the process may (ENOENT
// when it lacks the privilege), else through /proc.
int LinkUnnamed(int fd, int folder, const char* name) {
  if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT) return errno;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Renames without replacing what may have appeared under `to` meanwhile.
int RenameNoReplace(int folder, const char* from, const char* to) {
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (::linkat(folder, from, folder, to, 0) == 0) {
    ::unlinkat(folder, from, 0);
    return 0;
  }
  if (errno == EEXIST) return errno;
  return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
}

std::string InFolder(const OutputTarget& t, const std::string& name) {
  return t.Folder == "/" ? "/" + name : t.Folder + "/" + name;
}

}  // namespace

OutputFiles::OutputFiles() {
  rlimit limit {};
  unnamedLimit_ = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? static_cast<std::size_t>(limit.rlim_cur) : 1024;
}

OutputFiles::~OutputFiles() {
  DropAll();
  for (auto& f : folders_) ::close(f->Fd);
}

void OutputFiles::DropAll() {
  for (auto& p : pending_) {
    if (p->Fd >= 0) {
      ::close(p->Fd);
      --unnamedOpen_;
    }
    if (!p->Temporary.empty()) ::unlinkat(p->Folder, p->Temporary.c_str(), 0);
  }
  pending_.clear();  // releases the registrations before their folders close
}

int OutputFiles::FolderFd(const std::string& path, int& error) {
  for (auto& f : folders_)
    if (f->Path == path) return f->Fd;
  const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  folders_.push_back(std::make_unique<Folder>(Folder{path, fd, false}));
  return fd;
}

// A run of thousands of segments needs more descriptors than a shell's usual
// 1024; past what the system grants, temporaries are named instead.
bool OutputFiles::TakeUnnamedSlot() {
  if (unnamedOpen_ + kSpareDescriptors >= unnamedLimit_ && !limitRaised_) {
    limitRaised_ = true;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max &&
        limit.rlim_cur < kWantedDescriptors) {
      limit.rlim_cur = std::min(limit.rlim_max, kWantedDescriptors);
      if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) unnamedLimit_ = static_cast<std::size_t>(limit.rlim_cur);
    }
  }
  if (unnamedOpen_ + kSpareDescriptors >= unnamedLimit_) return false;
  ++unnamedOpen_;
  return true;
}

FileOutcome OutputFiles::Add(const std::string& path, std::string_view bytes) {
  if (NamesFolder(path)) return Fail(kCantOpenOutputFile, "cannot create", path, EISDIR);
  auto p = std::make_unique<Pending>();
  p->Given = path;
  p->Target = ResolveTarget(path);
  const OutputTarget& t = p->Target;
  if (t.Error != 0) return Fail(kCantOpenOutputFile, "cannot create", path, t.Error);

  if (t.Kind == TargetKind::Special) {
    if (::faccessat(AT_FDCWD, t.Shown.c_str(), W_OK, AT_EACCESS) != 0)
      return Fail(kCantOpenOutputFile, "cannot open", t.Shown, errno);
    p->Bytes.assign(bytes);
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(p));
    return {};
  }
  if (const int blocker = ReplaceBlocker(t)) return Fail(kCantCloseOutputFile, "cannot replace", t.Shown, blocker);

  bool tryUnnamed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    int error = 0;
    p->Folder = FolderFd(t.Folder, error);
    if (p->Folder < 0) return Fail(kCantOpenOutputFile, "cannot create", t.Shown, error);
    for (auto& f : folders_)
      if (f->Fd == p->Folder) tryUnnamed = !f->UnnamedRefused;
    if (tryUnnamed) tryUnnamed = TakeUnnamedSlot();
  }

  // Unnamed where the file system allows: nothing to clean up, even after SIGKILL.
  int fd = -1;
  if (tryUnnamed) {
    fd = ::openat(p->Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int error = errno;
      std::lock_guard<std::mutex> lock(mutex_);
      --unnamedOpen_;
      if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL)
        return Fail(kCantOpenOutputFile, "cannot create", t.Shown, error);
      for (auto& f : folders_)
        if (f->Fd == p->Folder) f->UnnamedRefused = true;
    }
    p->Fd = fd;
  }
  if (fd < 0) {
    for (;;) {
      std::string name = TemporaryName(".tmp");
      // Registered before it exists: an interrupt at any point finds it.
      TemporaryRegistration registration(p->Folder, name);
      // 0666 before the umask: the file gets the permissions of any new file.
      fd = ::openat(p->Folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        p->Temporary = std::move(name);
        p->Registration = std::move(registration);
        break;
      }
      if (errno != EEXIST) return Fail(kCantOpenOutputFile, "cannot create", t.Shown, errno);
    }
  }

  if (t.Kind == TargetKind::Regular) KeepOwnerAndMode(fd, t.Existing);
  FileOutcome failure;
  if (const int error = WriteAll(fd, bytes)) failure = Fail(kCantCloseOutputFile, "cannot write", t.Shown, error);
  if (!p->Temporary.empty()) {
    // A named file is closed now (its descriptor is not needed to link it).
    if (::close(fd) != 0 && !failure.Failed())
      failure = Fail(kCantCloseOutputFile, "cannot close", t.Shown, errno);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (failure.Failed()) {
    if (p->Fd >= 0) {
      ::close(p->Fd);
      --unnamedOpen_;
    }
    if (!p->Temporary.empty()) ::unlinkat(p->Folder, p->Temporary.c_str(), 0);
    return failure;
  }
  pending_.push_back(std::move(p));
  return {};
}

FileOutcome OutputFiles::Place(Pending& p, Step& step) {
  const int folder = p.Folder;
  const char* name = p.Target.Name.c_str();
  const std::string& shown = p.Target.Shown;
  struct stat now {};
  const bool replacing = ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0;

  // The old file stays under a hidden name until every file is in place.
  while (replacing) {
    std::string backup = TemporaryName(".old");
    if (::linkat(folder, name, folder, backup.c_str(), 0) == 0) {
      step.Backup = std::move(backup);
      break;
    }
    if (errno == EEXIST) continue;
    // No hard links here (or not for this user's file): move it aside.
    if (::renameat(folder, name, folder, backup.c_str()) == 0) {
      step.Backup = std::move(backup);
      step.Moved = true;
      break;
    }
    if (errno == EEXIST) continue;
    return Fail(kCantCloseOutputFile, "cannot replace", shown, errno);
  }
  const bool overwrite = replacing && !step.Moved;

  int error = 0;
  if (p.Fd >= 0) {
    if (!overwrite) {
      error = LinkUnnamed(p.Fd, folder, name);
    } else {
      // A name cannot be linked over: link beside it, then rename over it.
      std::string staged;
      do {
        staged = TemporaryName(".tmp");
        error = LinkUnnamed(p.Fd, folder, staged.c_str());
      } while (error == EEXIST);
      if (error == 0 && ::renameat(folder, staged.c_str(), folder, name) != 0) {
        error = errno;
        ::unlinkat(folder, staged.c_str(), 0);
      }
    }
  } else {
    error = overwrite ? (::renameat(folder, p.Temporary.c_str(), folder, name) == 0 ? 0 : errno)
                      : RenameNoReplace(folder, p.Temporary.c_str(), name);
    if (error == 0) {
      p.Temporary.clear();
      p.Registration.Release();
    }
  }

  if (error != 0) {
    FileOutcome failure = Fail(kCantCloseOutputFile, "cannot rename temporary file to", shown, error);
    if (step.Moved && ::renameat(folder, step.Backup.c_str(), folder, name) != 0) {
      failure.Message += "; cannot put back '" + shown + "' (" + std::strerror(errno) +
                         "): its former content is in '" + InFolder(p.Target, step.Backup) + "'";
    } else if (!step.Moved && !step.Backup.empty()) {
      ::unlinkat(folder, step.Backup.c_str(), 0);
    }
    step.Backup.clear();
    return failure;
  }
  if (p.Fd >= 0) {
    const int fd = p.Fd;
    p.Fd = -1;
    --unnamedOpen_;
    if (::close(fd) != 0) {
      step.Placed = true;
      return Fail(kCantCloseOutputFile, "cannot close", shown, errno);
    }
  }
  return {};
}

void OutputFiles::Undo(const Step& step, std::string& message) {
  const Pending& p = *step.File;
  const char* name = p.Target.Name.c_str();
  if (step.Backup.empty()) {
    ::unlinkat(p.Folder, name, 0);
    return;
  }
  if (::renameat(p.Folder, step.Backup.c_str(), p.Folder, name) != 0) {
    // Never lose the only copy: say where it is.
    message += "; cannot put back '" + p.Target.Shown + "' (" + std::strerror(errno) +
               "): its former content is in '" + InFolder(p.Target, step.Backup) + "'";
  }
}

FileOutcome OutputFiles::Commit() {
  std::vector<Pending*> order;
  for (auto& p : pending_) order.push_back(p.get());
  std::sort(order.begin(), order.end(), [](const Pending* a, const Pending* b) { return a->Given < b->Given; });

  // Writing into a device cannot be undone: do it before any file is placed.
  FileOutcome outcome;
  for (Pending* p : order) {
    if (p->Target.Kind != TargetKind::Special || outcome.Failed()) continue;
    const std::string& shown = p->Target.Shown;
    const int fd = ::open(shown.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      outcome = Fail(kCantOpenOutputFile, "cannot open", shown, errno);
      break;
    }
    if (const int error = WriteAll(fd, p->Bytes)) outcome = Fail(kCantCloseOutputFile, "cannot write", shown, error);
    if (::close(fd) != 0 && !outcome.Failed()) outcome = Fail(kCantCloseOutputFile, "cannot close", shown, errno);
  }

  if (!outcome.Failed()) {
    InterruptsDeferred hold;
    std::vector<Step> done;
    for (Pending* p : order) {
      if (p->Target.Kind == TargetKind::Special) continue;
      Step step;
      step.File = p;
      outcome = Place(*p, step);
      if (outcome.Failed()) {
        if (step.Placed) done.push_back(step);
        for (auto s = done.rbegin(); s != done.rend(); ++s) Undo(*s, outcome.Message);
        break;
      }
      done.push_back(std::move(step));
    }
    if (!outcome.Failed())
      for (const Step& s : done)
        if (!s.Backup.empty()) ::unlinkat(s.File->Folder, s.Backup.c_str(), 0);
    // What was not placed goes now, before the held signals are let through.
    DropAll();
  }
  DropAll();
  return outcome;
}

FileOutcome CheckOutput(const std::string& path) {
  OutputFiles probe;
  return probe.Add(path, {});
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return EIO;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    pollfd ready{fd, POLLOUT, 0};
    if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
  }
  return 0;
}

FileOutcome WriteStandardOutput(std::string_view bytes) {
  if (const int error = WriteAll(STDOUT_FILENO, bytes))
    return {kCantCloseOutputFile, std::string("cannot write standard output: ") + std::strerror(error)};
  return {};
}

}  // namespace cli
