/*
 * Turns the argument list into a filled CliOptions or one error message. The run loop sorts an
 * argument into plain data, long name or letter group; names of both kinds meet in Option, which
 * looks them up in the option tables and lets the matching entry store the value. The loop and
 * Option share next_, because a value may be the following argument. The first message ends the
 * loop, and rules that span several options are checked after the last argument.
 */
#include "cli/options.h"

#include <cstddef>
#include <optional>
#include <string>

#include "cli/option_table.h"
#include "cli/value_parse.h"
#include "pdf417/ascii.h"

namespace cli {
namespace {

template <typename T>
const T* Find(std::span<const T> table, std::string_view name) {
  for (const T& entry : table) {
    if (entry.Name == name) return &entry;
  }
  return nullptr;
}

const ShortOption* FindShort(char letter) {
  for (const ShortOption& entry : kShortOptions) {
    if (entry.Letter == letter) return &entry;
  }
  return nullptr;
}

// A value as a message shows it: quoted, on one line (control bytes escaped)
// and cut short, since the data itself may be long and hold line breaks.
std::string Quoted(std::string_view text) {
  // Counts bytes of the input, not of the result, where an escape takes more room: a text of 41
  // bytes shows its first 40 and then three dots.
  constexpr std::size_t kMost = 40;
  std::string quoted = "'";
  for (std::size_t i = 0; i < text.size() && i < kMost; ++i) {
    // Where plain char is signed, bytes from 0x80 up would be negative and pass for control bytes
    // below; as unsigned they are copied unchanged.
    const auto ch = static_cast<unsigned char>(text[i]);
    if (ch == '\n') {
      quoted += "\\n";
    } else if (ch == '\t') {
      quoted += "\\t";
    } else if (ch < 0x20 || ch == 0x7F) {
      quoted += "\\x";
      quoted += pdf417::LowerHexDigit(ch >> 4);
      quoted += pdf417::LowerHexDigit(ch);
    } else {
      quoted.push_back(static_cast<char>(ch));
    }
  }
  if (text.size() > kMost) quoted += "...";
  quoted.push_back('\'');
  return quoted;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  // The size test has to come first: for a shorter text the subtraction would wrap around and
  // substr would throw.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool StartsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

// Reads the arguments one by one into the options; the first fault ends it.
class Parser {
 public:
  explicit Parser(std::span<const std::string_view> args) : args_(args) {}

  ParseOutcome Run() {
    bool optionsEnded = false;
    for (next_ = 0; next_ < args_.size() && error_.empty();) {
      // Stepping past the argument before handling it leaves next_ on the one that Option may take
      // as a value.
      const std::string_view arg = args_[next_++];
      // After "--" even "-5" counts as data; a lone "-" does so with or without it.
      if (optionsEnded || arg == "-" || !StartsWith(arg, "-")) {
        Argument(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else if (StartsWith(arg, "--")) {
        Long(arg.substr(2));
      } else {
        Shorts(arg.substr(1));
      }
    }
    // Help and version requests skip the combination rules, but an option that could not be read
    // still fails the parse.
    if (error_.empty() && !o().Help && !o().Version) CheckCombinations();
    outcome_.Ok = error_.empty();
    outcome_.Error = error_;
    return outcome_;
  }

 private:
  CliOptions& o() { return outcome_.Options; }

  void Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }

  // "--name", "--name=VALUE"
  void Long(std::string_view body) {
    std::optional<std::string_view> value;
    std::string_view name = body;
    // Splits at the first sign, so "--data=a=b" gives the value "a=b"; "--data=" gives an empty
    // value, which still counts as attached.
    if (const std::size_t eq = body.find('='); eq != std::string_view::npos) {
      value = body.substr(eq + 1);
      name = body.substr(0, eq);
    }
    Option(name, "--" + std::string(name), value);
  }

  // "-q", "-qh", "-dTEXT", "-d TEXT", "-qo PATH"
  void Shorts(std::string_view letters) {
    for (std::size_t i = 0; i < letters.size() && error_.empty(); ++i) {
      const std::string shown = std::string("-") + letters[i];
      const ShortOption* s = FindShort(letters[i]);
      if (!s) return Fail("unknown option " + Quoted(shown));
      // A flag lets the group go on; a letter that wants a value ends it and gets the remaining
      // letters. In "-qoX" q is set and o gets "X"; in "-qo" nothing is left, so Option takes the
      // next argument.
      if (Find(kFlagOptions, s->Name)) {
        Option(s->Name, shown, std::nullopt);
        continue;
      }
      const std::string_view rest = letters.substr(i + 1);
      Option(s->Name, shown, rest.empty() ? std::nullopt : std::optional(rest));
      return;
    }
  }

  // `attached`: the value came with the option itself ("--col=3", "-dX"). An
  // option without one takes the next argument, even one that begins with
  // a dash, so that data such as "-5" can follow -d.
  void Option(std::string_view name, const std::string& shown,
              std::optional<std::string_view> attached) {
    if (const FlagOption* flag = Find(kFlagOptions, name)) {
      if (attached) return Fail(shown + " takes no value");
      o().*(flag->Field) = true;
      return;
    }
    const IntegerOption* integer = Find(kIntegerOptions, name);
    const TextOption* text = Find(kTextOptions, name);
    const OtherOption* other = Find(kOtherOptions, name);
    if (!integer && !text && !other) {
      return Fail("unknown option " + Quoted(shown));
    }

    std::string_view value;
    if (attached) {
      value = *attached;
    } else if (next_ < args_.size()) {
      value = args_[next_++];
    } else {
      return Fail(shown + " needs a value");
    }

    if (integer) {
      const std::optional<std::int64_t> v = ParseInteger(value);
      // The range is checked on the 64-bit number, before the cast to 32 bits could cut it down to
      // an accepted one.
      if (!v || !integer->Parameter->Accepts(*v)) {
        return Fail(shown + " wants " + render::param::AcceptedValues(*integer->Parameter) +
                    ", not " + Quoted(value));
      }
      integer->Store(o(), static_cast<std::int32_t>(*v));
    } else if (text) {
      // Claims the data source before the value is stored; a second -d is refused just like -d
      // together with -i.
      if (name == "data" || name == "data-file") Source(shown);
      text->Store(o(), value);
    } else if (!other->Store(o(), value)) {
      Fail(shown + " wants " + other->Wanted() + ", not " + Quoted(value));
    }
  }

  void Argument(std::string_view arg) {
    // A second plain argument gets its own message, since unquoted data with blanks arrives as
    // several arguments.
    if (sawArgument_) {
      return Fail("one data argument only, not " + firstArgument_ + " and " + Quoted(arg) +
                  ": quote data that holds blanks");
    }
    const std::string shown = "the argument " + Quoted(arg);
    Source(shown);
    firstArgument_ = Quoted(arg);
    sawArgument_ = true;
    o().Source = DataSource::Text;
    o().DataText = std::string(arg);
  }

  // The data may come from one place: -d, -i or an argument.
  void Source(const std::string& shown) {
    if (!source_.empty()) Fail("two data sources, " + source_ + " and " + shown + ": give one");
    source_ = shown;
  }

  // Runs after the last argument, so the order in which the options were given does not matter.
  void CheckCombinations() {
    const CliOptions& c = o();
    const bool toStdout = !c.Output || *c.Output == "-";
    if (c.Split && c.Batch) return Fail("--batch and --split exclude each other");
    if (c.Split && (c.Macro.SegmentIndex || c.Macro.SegmentCount))
      return Fail("--split numbers the segments itself: drop --segment-index and --segment-count");
    if (c.Split && toStdout) return Fail("--split writes one file per segment: give -o NAME");
    if (c.Batch && c.Source == DataSource::Text)
      return Fail("--batch reads one symbol per line from -i FILE or standard input, not from " +
                  source_);
    if (c.Batch && toStdout) return Fail("--batch writes one file per line: give -o NAME");
  }

  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
  ParseOutcome outcome_;
  std::string error_;
  std::string source_;         // how the data source was given, for messages
  std::string firstArgument_;  // the data argument, quoted
  bool sawArgument_ = false;
};

}  // namespace

ParseOutcome ParseArguments(std::span<const std::string_view> args) {
  return Parser(args).Run();
}

OutputFormat EffectiveFormat(const CliOptions& options) {
  if (options.Format) return *options.Format;
  // Reached without an explicit format, which wins over the extension. Just these two spellings
  // match, so "a.Svg" falls through to PNG.
  if (options.Output && (EndsWith(*options.Output, ".svg") || EndsWith(*options.Output, ".SVG")))
    return OutputFormat::Svg;
  return OutputFormat::Png;
}

}  // namespace cli
