// The rows of the help page's parameter table.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cgi {

struct HelpRow {
  std::string_view Parameter;
  std::string Description;  // markup included
  // Third column: the property of the barcode object, written as a link to
  // its documentation, or (PropertyIsLink false) plain text, possibly empty.
  std::string_view Property;
  bool PropertyIsLink;
  std::string Default;
};

extern const std::array<HelpRow, 18> kHelpRows;

}  // namespace cgi
