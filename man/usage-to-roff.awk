# Turns the program's --help text into man page source (roff).
#   awk -v part=synopsis -f usage-to-roff.awk   the "Usage:" lines
#   awk -v part=options  -f usage-to-roff.awk   the option list
# The --help layout it reads: "Usage: ..." lines, a line or two of
# description, then groups separated by blank lines. A group starts with a
# heading at the left margin that ends in a colon; its entries are indented
# by at most four blanks, the option and its value first, then two or more
# blanks and the description; a line indented deeper continues the
# description above it. Several options on one line, each after two or more
# blanks, are entries without a description of their own. A paragraph at the
# left margin is kept as a paragraph, except "Exit status", which the page
# tells in full in its own section. POSIX awk only.

function escape(s) {
  gsub(/\\/, "\\e", s)
  gsub(/-/, "\\-", s)
  return s
}

function line_out(s) {
  if (s ~ /^[.']/) s = "\\&" s
  print s
}

# One word of an option or a usage line: options and literal values bold,
# placeholders (TEXT, PATH, N) italic, brackets and dots plain.
function word(w,    head, tail, eq) {
  head = ""; tail = ""
  while (w ~ /^[[(]/) { head = head substr(w, 1, 1); w = substr(w, 2) }
  while (w ~ /([])]|\.\.\.|,)$/) {
    if (w ~ /\.\.\.$/) { tail = "..." tail; w = substr(w, 1, length(w) - 3) }
    else { tail = substr(w, length(w)) tail; w = substr(w, 1, length(w) - 1) }
  }
  if (w == "") return head tail
  eq = index(w, "=")
  if (w ~ /^-/ && eq > 0)
    return head "\\fB" escape(substr(w, 1, eq)) "\\fR" word(substr(w, eq + 1)) tail
  if (w ~ /^[A-Z][A-Z0-9_]*$/) return head "\\fI" escape(w) "\\fR" tail
  return head "\\fB" escape(w) "\\fR" tail
}

function words(s,    n, i, parts, out) {
  n = split(s, parts, / +/)
  out = ""
  for (i = 1; i <= n; i++) if (parts[i] != "") out = out (out == "" ? "" : " ") word(parts[i])
  return out
}

function trim(s) {
  sub(/^[ \t]+/, "", s)
  sub(/[ \t]+$/, "", s)
  return s
}

# An entry line: the tag, then the description after two or more blanks;
# further fields that start with "-" are options of their own.
function entry(s,    rest, cut, first, n, fields, i) {
  s = trim(s)
  if (match(s, /  +/)) {
    first = substr(s, 1, RSTART - 1)
    rest = substr(s, RSTART + RLENGTH)
  } else {
    first = s
    rest = ""
  }
  print ".TP"
  line_out(words(first))
  if (rest ~ /^-/) {
    n = split(rest, fields, /  +/)
    for (i = 1; i <= n; i++) {
      print ".TQ"
      line_out(words(fields[i]))
    }
    rest = ""
  }
  if (rest != "") line_out(escape(rest))
}

{ sub(/\r$/, "") }

part == "synopsis" {
  if ($0 ~ /^(Usage|  *or):/) {
    s = $0
    sub(/^[^:]*: */, "", s)
    if (printed++) print ".br"
    line_out(words(s))
  }
  next
}

part == "options" {
  if (NR == 1 || state == "intro") {
    # The usage lines and the description up to the first blank line.
    state = ($0 ~ /^$/) ? "body" : "intro"
    next
  }
  if ($0 ~ /^[ \t]*$/) { skipping = 0; paragraph = 0; next }
  if (skipping) next
  if ($0 ~ /^Exit status/) { skipping = 1; next }
  indent = match($0, /[^ ]/) - 1
  if (indent == 0 && $0 ~ /:$/ && !paragraph) {
    heading = $0
    sub(/:$/, "", heading)
    print ".SS " escape(heading)
    next
  }
  if (indent == 0) {
    if (!paragraph) print ".PP"
    paragraph = 1
    line_out(escape($0))
    next
  }
  if (indent <= 4) { entry($0); next }
  line_out(escape(trim($0)))
}
