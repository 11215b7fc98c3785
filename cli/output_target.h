// Where a picture named by -o really goes: the folder and name of the file
// to replace (symbolic links followed, so that the link stays), or a device,
// FIFO or socket to write into as a shell redirection would.
#pragma once

#include <sys/stat.h>

#include <string>

namespace cli {

enum class TargetKind {
  Missing,  // no file yet: one is created
  Regular,  // a file to replace whole
  Special,  // a device, FIFO or socket: opened and written into, never replaced
};

struct OutputTarget {
  int Error = 0;  // errno when the path cannot be resolved; the rest is then unset
  TargetKind Kind = TargetKind::Missing;
  std::string Folder;  // of the file to create or replace; "." when the path has none
  std::string Name;    // its last component
  // The path for messages and for opening a Special target: the one given,
  // or for a link the file it leads to.
  std::string Shown;
  struct stat Existing {};  // the file as it is, unless Missing
};

// "", "sub/", ".", "..", "a/." and an existing folder (or a link to one) name
// folders, not files.
bool NamesFolder(const std::string& path);

// Follows a chain of links to its end; a link that leads nowhere gives a
// Missing target where it leads, as `cat > LINK` would create it.
OutputTarget ResolveTarget(const std::string& path);

// 0 when an existing target may be replaced, else why not (EPERM: it is
// immutable or append-only, or in a sticky folder and owned by someone else).
int ReplaceBlocker(const OutputTarget& target);

}  // namespace cli
