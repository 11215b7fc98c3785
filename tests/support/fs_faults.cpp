// File system faults for the real program, on cue: a library for LD_PRELOAD
// that makes the calls below fail as a real folder would, where no real
// folder can be made to fail at exactly that step. Set in the environment:
//   FS_FAULTS_REFUSE_NAME=NAME  the first rename or link onto a file called
//                               NAME (in any folder) fails with EPERM, as
//                               for a file that cannot be replaced
//   FS_FAULTS_NO_TMPFILE=1      opening with O_TMPFILE fails with
//                               EOPNOTSUPP, as on a file system without it
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool Refused(const char* to) {
  static const char* const refused = ::getenv("FS_FAULTS_REFUSE_NAME");
  static std::atomic<bool> used{false};
  if (refused == nullptr || to == nullptr) return false;
  const char* slash = ::strrchr(to, '/');
  if (::strcmp(slash != nullptr ? slash + 1 : to, refused) != 0) return false;
  if (used.exchange(true)) return false;
  errno = EPERM;
  return true;
}

bool TmpfileRefused(int flags) {
  static const bool refused = ::getenv("FS_FAULTS_NO_TMPFILE") != nullptr;
  if (!refused || (flags & O_TMPFILE) != O_TMPFILE) return false;
  errno = EOPNOTSUPP;
  return true;
}

mode_t ModeArgument(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int))
                                                                     : 0;
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) noexcept {
  if (Refused(to)) return -1;
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
  if (Refused(to)) return -1;
  return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept {
  if (Refused(to)) return -1;
  return Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDir, from, toDir, to,
                                                                                      flags);
}

int link(const char* from, const char* to) noexcept {
  if (Refused(to)) return -1;
  return Next<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
  if (Refused(to)) return -1;
  return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (TmpfileRefused(flags)) return -1;
  return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (TmpfileRefused(flags)) return -1;
  return Next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (TmpfileRefused(flags)) return -1;
  return Next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (TmpfileRefused(flags)) return -1;
  return Next<int (*)(int, const char*, int, ...)>("openat64")(dir, path, flags, mode);
}

}  // extern "C"
