/*
 * Builds the two HTML responses by appending markup to the caller's string; nothing is sent from
 * here, so the caller can write a finished page in one go. The help page walks kHelpRows and makes
 * one table row of each entry, while the error page wraps the single message of its code.
 */
#include "cgi/pages.h"

#include <string_view>

#include "cgi/help_table.h"
#include "pdf417/version.h"

namespace cgi {

namespace {

// The empty line ends the CGI header block, so this has to come before any markup of a response.
constexpr const char* kHtmlHeader = "Content-type: text/html\n\n";
// Relative to the program in cgi-bin, served next to it by the web server.
constexpr const char* kProductPage = "../docs/index.html";
constexpr const char* kPropertiesPage = "../docs/properties.html";

// Content goes in unescaped because the row descriptions carry their own markup; plain text with
// an angle bracket or ampersand has to arrive already escaped.
void AppendCell(std::string& out, std::string_view content) {
  out += "<td>";
  out += content;
  out += "</td>";
}

// The property name serves twice, as fragment and as link text: DataRows links to the anchor
// DataRows on the properties page.
void AppendPropertyLink(std::string& out, std::string_view property) {
  out += "<a href='";
  out += kPropertiesPage;
  out += '#';
  out += property;
  out += "'>";
  out += property;
  out += "</a>";
}

}  // namespace

void WriteErrorPage(ErrorCode code, std::string& out) {
  out += kHtmlHeader;
  out += "<html><head><title>Quadrel application</title></head><body>\n";
  out += "<b><font color='#ff0000'>";
  out += ErrorText(code);
  out += "</font></b>\n";
  out += "</body></html>\n";
}

void WriteHelpPage(std::string& out) {
  out += kHtmlHeader;
  out +=
      "<html><head><title>Quadrel application</title><STYLE type='text/css'>td "
      "{font-size:11px; font-family:Verdana,Arial; color:000000; font-weight:300; "
      "font-style:normal; text-decoration:none}</STYLE></head><body>\n";
  out += "<b>Quadrel Application. Version ";
  out += PDF417_VERSION;
  out += "</b><br><br>\n";

  out += "For more information please click <a href='";
  out += kProductPage;
  out += "'>Quadrel Application</a>.<br><br>";
  out += "Our barcode CGI generators understand both GET and POST requests.<br><br>";
  out += "<table width=640 cellSpacing=1 cellPadding=4 border=0>";
  out += "<tr bgcolor='#DFDFE5'>";
  out += "<td><b>Parameter Name</b></td><td><b>Description</b></td>";
  out += "<td><b>Corresponding property of <a href='";
  out += kPropertiesPage;
  out += "'>Barlatch</a></b></td>";
  out += "<td><b>Default value</b></td></tr>";
  for (const HelpRow& row : kHelpRows) {
    out += "<tr bgcolor='#F3F3F5'>";
    AppendCell(out, row.Parameter);
    AppendCell(out, row.Description);
    if (row.PropertyIsLink) {
      out += "<td>";
      AppendPropertyLink(out, row.Property);
      out += "</td>";
    } else {
      AppendCell(out, row.Property);
    }
    AppendCell(out, row.Default);
    out += "</tr>";
  }
  out += "</table>";
  out += "</body></html>\n";
}

}  // namespace cgi
