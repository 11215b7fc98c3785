/*
 * Hashes the data and writes three parts of the hash as decimal groups.
 */
#include "cli/file_id.h"

#include <cstdint>

namespace cli {

std::string DeriveFileId(std::string_view data) {
  // FNV-1a, 64 bits.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char ch : data) {
    // Through uint8_t, so that bytes above 127 are not sign-extended over the hash.
    hash ^= static_cast<std::uint8_t>(ch);
    hash *= 0x100000001b3ull;
  }
  std::string id = "#";
  for (int group = 0; group < 3; ++group) {
    const unsigned value = static_cast<unsigned>((hash >> (21 * group)) % 900);
    // Always three digits: 7 becomes 007.
    id.push_back(static_cast<char>('0' + value / 100));
    id.push_back(static_cast<char>('0' + value / 10 % 10));
    id.push_back(static_cast<char>('0' + value % 10));
  }
  return id;
}

}  // namespace cli
