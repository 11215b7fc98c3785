// The rows of the help page's parameter table.
#pragma once

#include <array>

namespace cgi {

struct HelpRow {
  const char* Parameter;
  const char* Description;  // markup included
  // Third column: the property of the barcode object, written as a link to
  // its documentation, or (PropertyIsLink false) plain text, possibly empty.
  const char* Property;
  bool PropertyIsLink;
  const char* Default;
};

extern const std::array<HelpRow, 18> kHelpRows;

}  // namespace cgi
