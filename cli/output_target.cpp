#include "cli/output_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace cli {
namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

std::string LastComponent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a relative link's text is relative to: the folder holding the link.
std::string Beside(const std::string& link, const std::string& text) {
  if (!text.empty() && text[0] == '/') return text;
  const std::size_t slash = link.rfind('/');
  return slash == std::string::npos ? text : link.substr(0, slash + 1) + text;
}

// 0, or why the link cannot be read.
int ReadLink(const std::string& path, std::string& text) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0) return errno;
  if (n == 0) return ENOENT;
  if (static_cast<std::size_t>(n) >= buffer.size()) return ENAMETOOLONG;
  text.assign(buffer.data(), static_cast<std::size_t>(n));
  return 0;
}

OutputTarget Failed(int error) {
  OutputTarget t;
  t.Error = error;
  return t;
}

OutputTarget Special(const std::string& path, const struct stat& st) {
  OutputTarget t;
  t.Kind = TargetKind::Special;
  t.Shown = path;
  t.Existing = st;
  return t;
}

std::string Joined(const OutputTarget& t) {
  return t.Folder == "/" ? "/" + t.Name : t.Folder + "/" + t.Name;
}

}  // namespace

bool NamesFolder(const std::string& path) {
  if (path.empty() || path.back() == '/') return true;
  const std::string last = LastComponent(path);
  if (last == "." || last == "..") return true;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

OutputTarget ResolveTarget(const std::string& path) {
  struct stat followed {};
  const bool exists = ::stat(path.c_str(), &followed) == 0;
  if (!exists && errno != ENOENT) return Failed(errno);
  if (exists && S_ISDIR(followed.st_mode)) return Failed(EISDIR);
  // The system opens the path itself, however it gets there (even through
  // /proc's links to pipes, as /dev/stdout is).
  if (exists && !S_ISREG(followed.st_mode)) return Special(path, followed);

  // Follow the links by hand, to learn the name the file has in its own
  // folder: that name is replaced, the links stay as they are.
  OutputTarget t;
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) return Failed(errno);
      // A link whose text is not where the system found the file.
      if (exists) return Special(path, followed);
      t.Kind = TargetKind::Missing;
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (S_ISDIR(st.st_mode)) return Failed(EISDIR);
      if (exists && (st.st_dev != followed.st_dev || st.st_ino != followed.st_ino))
        return Special(path, followed);
      if (!S_ISREG(st.st_mode)) return Special(current, st);
      t.Kind = TargetKind::Regular;
      t.Existing = st;
      break;
    }
    if (links == kMaxLinks) return Failed(ELOOP);
    std::string text;
    if (const int error = ReadLink(current, text)) return Failed(error);
    current = Beside(current, text);
  }

  const std::size_t slash = current.rfind('/');
  t.Name = slash == std::string::npos ? current : current.substr(slash + 1);
  t.Folder = slash == std::string::npos ? "." : slash == 0 ? "/" : current.substr(0, slash);
  if (t.Name.empty() || t.Name == "." || t.Name == "..") return Failed(EISDIR);
  t.Shown = current;
  return t;
}

int ReplaceBlocker(const OutputTarget& target) {
  if (target.Kind != TargetKind::Regular) return 0;
  const std::string path = Joined(target);
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0) {
    const auto fixed = static_cast<decltype(sx.stx_attributes)>(STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND);
    if ((sx.stx_attributes & sx.stx_attributes_mask & fixed) != 0) return EPERM;
  }
  // In a sticky folder (such as /tmp) only the file's owner, the folder's
  // owner or root may replace a file.
  struct stat folder {};
  const uid_t me = ::geteuid();
  if (me != 0 && ::stat(target.Folder.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
      me != target.Existing.st_uid && me != folder.st_uid)
    return EPERM;
  return 0;
}

}  // namespace cli
