// The Macro PDF417 file ID that ties the segments of one split together.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// "#" and three groups of three digits (000..899) from a hash of the data,
// so the same file always gets the same ID.
std::string DeriveFileId(std::string_view data);

}  // namespace cli
