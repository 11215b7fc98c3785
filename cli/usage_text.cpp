/*
 * Builds the help text from the parameter tables, so that the ranges, defaults and choices it
 * takes from them follow a change there. Small helpers turn table entries into fragments, others
 * lay these out in two columns, and BuildUsageText appends the sections in reading order. Some
 * names, such as --batch and --split, and the list of exit codes are plain text and have to be
 * kept in step by hand. UsageText builds the whole at its first call and hands out the same string
 * from then on.
 */
#include "cli/usage_text.h"

#include <cstddef>
#include <string_view>

#include "cli/option_table.h"
#include "pdf417/character_sets.h"
#include "pdf417/limits.h"
#include "pdf417/version.h"
#include "render/colour.h"
#include "render/parameters.h"

namespace cli {

namespace {

namespace param = render::param;
using param::Decimal;

// Option column, then the description from column 23.
constexpr std::size_t kOptionColumn = 20;

// A line of description alone, behind 22 spaces. Nothing is wrapped here or in Entry, so text
// written by hand has 56 characters before it passes column 78.
std::string More(std::string_view text) {
  return std::string(kOptionColumn + 2, ' ') + std::string(text) + "\n";
}

// An option too long for its column has its text on the next line.
std::string Entry(std::string_view option, std::string_view text) {
  std::string line = "  ";
  line += option;
  if (text.empty()) return line + "\n";
  // Options of up to 18 characters share the line, which leaves a gap of at least two spaces:
  // "--explain" has 9, so 2 + 9 + 11 reaches 22. The test also keeps the unsigned subtraction
  // below from wrapping round.
  if (option.size() + 2 > kOptionColumn) return line + "\n" + More(text);
  line.append(kOptionColumn - option.size(), ' ');
  line += text;
  return line + "\n";
}

// "-d, --data TEXT": the option's names as the table has them, and its value.
std::string Names(std::string_view name, std::string_view value = {}) {
  std::string out = OptionNames(name);
  if (!value.empty()) {
    out += ' ';
    out += value;
  }
  return out;
}

// A template because integer, text, colour and ratio parameters all pass through here; a type
// needs only an Option member.
template <typename Parameter>
std::string Opt(const Parameter& p, std::string_view value = {}) {
  return Names(p.Option, value);
}

std::string Span(std::int32_t low, std::int32_t high) {
  return Decimal(low) + ".." + Decimal(high);
}

// The mark brings its own leading space and is empty for other values, so callers can append it
// without a test.
std::string DefaultMark(const param::IntegerParameter& p, std::int32_t value) {
  return value == p.Default ? " (default)" : "";
}

// "0 left, 1 centre (default), 2 right" (`last` before the last value).
std::string Choices(const param::IntegerParameter& p, std::string_view last) {
  std::string out;
  for (std::size_t i = 0; i < p.Choices.size(); ++i) {
    const param::NamedValue& choice = p.Choices[i];
    // The conditional covers only the separator: values 0, 1 and 2 without labels or default, and
    // " or " as `last`, read "0, 1 or 2". A single choice gets no separator.
    if (i > 0) out += i + 1 == p.Choices.size() ? last : ", ";
    out += Decimal(choice.Value);
    if (!choice.Label.empty()) {
      out += ' ';
      out += choice.Label;
    }
    out += DefaultMark(p, choice.Value);
  }
  return out;
}

// "0|1"
std::string Bar(const param::IntegerParameter& p) {
  std::string out;
  for (const param::NamedValue& choice : p.Choices) {
    if (!out.empty()) out += "|";
    out += Decimal(choice.Value);
  }
  return out;
}

// `text` in lines that end before column 79, below the option.
std::string Wrapped(std::string_view text) {
  // 56 characters, which with the indent of 22 make lines of at most 78.
  constexpr std::size_t kWidth = 78 - kOptionColumn - 2;
  std::string out;
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (cut > kWidth) {
      // A space at index 56 itself may be found, which still leaves a line of exactly 56
      // characters. A word longer than that has no space to break at and is cut hard.
      cut = text.rfind(' ', kWidth);
      if (cut == std::string_view::npos) cut = kWidth;
    }
    out += More(text.substr(0, cut));
    // Dropping the blanks at the break starts the next line flush, and keeps the next search from
    // stopping at position 0 with an empty line.
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return out;
}

// The names --eci takes, each set by its first name.
std::string CharacterSetNames() {
  std::string names;
  for (const pdf417::CharacterSet& set : pdf417::CharacterSets()) {
    if (!names.empty()) names += ", ";
    // Relies on each set having at least one name, since front() of an empty list is undefined.
    names += set.Names.front();
  }
  return names;
}

std::string BuildUsageText() {
  const param::IntegerParameter& ecl = param::kErrorCorrectionLevel;
  const param::IntegerParameter& col = param::kDataColumns;
  const param::IntegerParameter& row = param::kDataRows;
  const param::IntegerParameter& cpdf = param::kCompactPDF;
  const param::IntegerParameter& quiet = param::kQuietZone;
  const param::IntegerParameter& width = param::kPictureWidth;
  const param::IntegerParameter& height = param::kPictureHeight;
  const param::IntegerParameter& xdim = param::kModuleWidth;
  const param::IntegerParameter& index = param::kMacroSegmentIndex;
  const param::IntegerParameter& count = param::kMacroSegmentCount;

  std::string t;
  t += "Usage: pdf417 [OPTION]... [-o PATH] [DATA]\n";
  t += "  or:  pdf417 --batch [OPTION]... -o NAME [-i FILE]\n";
  t += "Encodes data as a PDF417 symbol and writes it as a PNG or SVG picture.\n";
  t += "\n";
  t += "Data (from one source; standard input when none is given):\n";
  t += Entry("DATA", "the data, with tilde escapes (~~ ~N ~R ~T ~Xhh ~3");
  t += More("~7nnnnnn); put -- before data that begins with -");
  // The strings made here are passed as views; they live until the statement ends, and Entry has
  // copied them by then.
  t += Entry(Opt(param::kData, "TEXT"), "the same, as an option");
  t += Entry(Names("data-file", "PATH"), "the bytes of a file (- standard input), taken literally");
  t += Entry("--escapes", "interpret tilde escapes in the file or stdin too");
  // With an empty text the option stands alone on its line, and the wrapped description follows
  // below it.
  t += Entry("--eci auto|none|N|NAME", "");
  // Wrapped at run time because the length depends on the character set table: a set added there
  // needs no new line breaks here.
  t += Wrapped("the character set the data is marked with, as an ECI in front: auto (the "
               "default) ECI " + Decimal(pdf417::kUtf8Eci) +
               " for valid UTF-8 beyond ASCII, and a note; none: no ECI; a number 0.." +
               Decimal(pdf417::kMaxEci) +
               " or a NAME (any case, - and _ optional): that one. Names: " +
               CharacterSetNames());
  t += Entry("--batch", "one symbol per line (LF or CRLF) of the file or stdin,");
  t += More("NAME-001.png for line 1 and so on (empty lines make no");
  t += More("symbol); all of them are written or none");
  t += "\n";
  t += "Symbol (defaults and ranges as the request parameters of pdf417.cgi):\n";
  t += Entry(Opt(param::kCompactionMode, "N"),
             "compaction: " + Choices(param::kCompactionMode, ", "));
  // Automatic is dereferenced without a test, here and for the columns and rows below, so these
  // three parameters must have one in the table.
  t += Entry(Opt(ecl, "N"), "error correction level " + Span(ecl.Min, ecl.Max) + ", " +
                                Decimal(*ecl.Automatic) + " automatic" +
                                DefaultMark(ecl, *ecl.Automatic));
  // The automatic value takes the place of Min as the low end of the range: with 0 and 30 this
  // reads "0 (automatic)..30". The rows below keep it apart from their range instead.
  t += Entry(Opt(col, "N"), "data columns " + Decimal(*col.Automatic) + " (automatic).." +
                                Decimal(col.Max) + ", default " + Decimal(col.Default));
  // The default is named only when it is the automatic value; if the table gave another, this line
  // would not show it.
  t += Entry(Opt(row, "N"), "rows " + Decimal(*row.Automatic) + " (automatic" +
                                (row.Default == *row.Automatic ? ", default" : "") + ") or " +
                                Span(row.Min, row.Max));
  t += Entry(Opt(cpdf, Bar(cpdf)), "compact symbol (default " + Decimal(cpdf.Default) + ")");
  t += "\n";
  t += "Picture:\n";
  t += Entry(Opt(param::kOrientation, "N"), "orientation " + Choices(param::kOrientation, " or "));
  t += Entry(Opt(quiet, Bar(quiet)), "quiet zones (default " + Decimal(quiet.Default) + ")");
  t += Entry(Opt(param::kAlignH, "N"), Choices(param::kAlignH, ", "));
  t += Entry(Opt(param::kAlignV, "N"), Choices(param::kAlignV, ", "));
  t += Entry(Opt(param::kBackColor, "RRGGBB"),
             "background colour, default " + render::RgbHex(param::kBackColor.Default));
  t += Entry(Opt(param::kForeColor, "RRGGBB"),
             "bar colour, default " + render::RgbHex(param::kForeColor.Default));
  t += Entry(Opt(param::kY2XRatio, "R"), "row height to module width, above " +
                                             param::Number(param::kY2XRatio.Above) + ", default " +
                                             param::RatioText(param::kY2XRatio.Default));
  // The sentence begun at the end of this entry runs on in the line after it, so the two have to
  // stay together.
  t +=
      Entry(Opt(xdim, "N"), "module width in " + std::string(xdim.Unit) + ", " + Decimal(xdim.Min) +
                                " or more, default " + Decimal(xdim.Default) + "; the picture");
  t += More("is sized to hold the symbol");
  // Width and height name each other: either default applies once the other option is given. Opt
  // without a value gives just the option's names.
  t += Entry(Opt(width, "N"), "picture width " + Span(width.Min, width.Max) + " (default " +
                                  Decimal(width.Default) + " when " + Opt(height) + " is given)");
  t += Entry(Opt(height, "N"), "picture height " + Span(height.Min, height.Max) + " (default " +
                                   Decimal(height.Default) + " when " + Opt(width) + " is given)");
  t += "\n";
  t += "Macro PDF417 (any of these adds the control block):\n";
  t += Entry(Opt(index, "N"), Span(index.Min, index.Max) + ", default " + Decimal(index.Default));
  t += Entry(Opt(count, "N"), Span(count.Min, count.Max) + ", default " + Decimal(count.Default));
  t += Entry(Opt(param::kMacroFileId, "ID"),
             "# and groups of three digits 000.." + Decimal(pdf417::kMaxFileIdGroup) +
                 ", or digits; default " + std::string(param::kMacroFileId.Default));
  // The description column holds three more options here, not a description, and the entry below
  // pairs two in the same way.
  t += Entry(Opt(param::kMacroFileName, "TEXT"), Opt(param::kMacroTimeStamp, "DIGITS") + "  " +
                                                     Opt(param::kMacroSender, "TEXT") + "  " +
                                                     Opt(param::kMacroAddressee, "TEXT"));
  t += Entry(Opt(param::kMacroFileSize, "N"), Opt(param::kMacroChecksum, "N"));
  t += Entry("--split", "spread data that does not fit one symbol over as many");
  t += More("segments as it needs: NAME-001.png, NAME-002.png, ...");
  t += More("(each opens with the ECI in force; no character is cut)");
  t += "\n";
  t += "Output:\n";
  t += Entry(Names("output", "PATH"), "the file to write, - for standard output (the");
  t += More("default; refused when that is a terminal)");
  t += Entry("--format png|svg", "default: svg for a PATH ending in .svg, else png");
  t += Entry("--explain", "tell on standard error what the encoder chose");
  t += Entry(Names("silent"), "no progress and no summary line on standard error");
  t += Entry(Names("help"), "this text");
  t += Entry(Names("version"), "the version");
  t += "\n";
  // The numbers in this paragraph are literals, so a new or changed exit status has to be entered
  // by hand; only the segment limit comes from the table.
  t += "Exit status: 0 success; the error code when the symbol or the picture cannot\n";
  t += "be made (1, 4..7, 10..12, 14, 15, 18..20, 23, 28; its message on standard\n";
  t += "error); 16 more than " + Decimal(count.Max) + " segments; 25 the output cannot be created,\n";
  t += "26 not written; 27 out of memory; 64 usage error; 66 input not readable.\n";
  return t;
}

}  // namespace

// Joined by the preprocessor's literal concatenation, so PDF417_VERSION has to expand to a string
// literal, not to a number or a variable.
const char kVersionText[] = "pdf417 " PDF417_VERSION "\n";
const char kTryHelpText[] = "Try 'pdf417 --help' for more information.\n";

const std::string& UsageText() {
  // Built at the first call, so runs that never ask for help do not pay for it. The initialisation
  // is thread-safe, and the reference returned stays valid until static objects are destroyed at
  // exit.
  static const std::string text = BuildUsageText();
  return text;
}

}  // namespace cli
