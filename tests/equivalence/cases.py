"""Random requests for pdf417.cgi and runs of pdf417, made from a fixed seed.

Every request parameter and every option gets values in range, at the edges
and out of range; the data mixes text, digits, every byte value, long texts,
the tilde escapes and broken ones. A few cases are always there (the grids
at the codeword limit, the help page, the usage errors); the rest are drawn.
The same seed gives the same cases on every machine (random.Random seeded
with a string is stable across Python versions).
"""

import dataclasses
import random

# Grids at and over the symbol's codeword limit: the last one still fits.
BOUNDARY_REQUESTS = [
    b"data=A&col=30&row=31&ecl=1",
    b"data=A&col=30&row=47&ecl=8",
    b"data=A&col=29&row=32&ecl=0",
]
# Of these, the ones that a build with the limit in force refuses.
BOUNDARY_REFUSED = BOUNDARY_REQUESTS[:2]

DEFAULT_DATA = b"1234567"  # what pdf417.cgi encodes when no data is given


@dataclasses.dataclass
class CgiCase:
    id: str
    env: dict          # CGI variables (bytes -> bytes); nothing else is set
    stdin: bytes
    note: str
    boundary: bool = False  # one of BOUNDARY_REFUSED
    output: str = "capture"  # or "closed", "broken", "terminal" (see outcomes.run)

    def describe(self, limit=300):
        parts = [k.decode() + "=" + shell_quote(v) for k, v in sorted(self.env.items())]
        text = "env -i " + " ".join(parts) + " pdf417.cgi"
        if self.stdin:
            text += " <<< " + shell_quote(self.stdin)
        text += OUTPUT_NOTES[self.output]
        return f"{self.id} ({self.note}): {clip(text, limit)}"


@dataclasses.dataclass
class CliCase:
    id: str
    args: list         # bytes each
    stdin: bytes
    files: dict        # relative path -> bytes (a path ending in "/" is a folder)
    note: str
    boundary: bool = False
    output: str = "capture"
    # case.stdin None: standard input is a terminal

    def describe(self, limit=300):
        text = "pdf417 " + " ".join(shell_quote(a) for a in self.args)
        if self.stdin is None:
            text += " < /dev/tty"
        elif self.stdin:
            text += " <<< " + shell_quote(self.stdin)
        text += OUTPUT_NOTES[self.output]
        for path, content in sorted(self.files.items()):
            if not path.endswith("/"):
                shown = clip(repr(content), 60 if limit < 1000 else limit)
                text += f"  [{path}: {len(content)} bytes {shown}]"
        return f"{self.id} ({self.note}): {clip(text, limit)}"


OUTPUT_NOTES = {"capture": "", "closed": " >&-", "broken": " | (a reader that has gone)",
                "terminal": " > /dev/tty"}


def clip(text, limit):
    return text if len(text) <= limit else text[:limit] + f"... ({len(text)} characters)"


def shell_quote(b):
    if isinstance(b, str):
        b = b.encode()
    if b and all(c in b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_=./,:#+"
                 for c in b):
        return b.decode()
    if all(32 <= c < 127 for c in b):
        return "'" + b.decode().replace("'", "'\\''") + "'"
    return "$'" + "".join(chr(c) if 32 <= c < 127 and c not in b"'\\" else "\\x%02x" % c
                          for c in b) + "'"


# ---------------------------------------------------------------- values

ODD_INTEGERS = ["-1", "0", "-0", "007", " 7", "\t5", "+7", "7abc", "abc", "", "0x1f", "1e2",
                "2147483647", "2147483648", "-2147483648", "-2147483649",
                "99999999999999999999", "3.9", "- 4"]


def integer(r, low, high, edges=()):
    """A number as text: mostly in range, else at an edge or no number at all."""
    k = r.random()
    if k < 0.6:
        return str(r.randint(low, high))
    if k < 0.85:
        return str(r.choice([low, high, low - 1, high + 1, *edges]))
    return r.choice(ODD_INTEGERS)


def colour(r):
    k = r.random()
    if k < 0.75:
        text = "%06x" % r.randrange(1 << 24)
        return text.upper() if r.random() < 0.3 else text
    return r.choice(["000000", "ffffff", "FFFFFF", "fff", "1234567", "12345", "zzzzzz", "#ff0000",
                     "", "ff00zz", "-1", " ff0000", "0x00ff00", "ffffffffffff"])


def ratio(r):
    k = r.random()
    if k < 0.6:
        return r.choice(["%.1f", "%.2f", "%g"]) % r.uniform(0.3, 8)
    if k < 0.8:
        return str(r.randint(1, 10))
    return r.choice(["0", "-1", "0.0001", "1e-5", "1e308", "-1e308", "nan", "inf", "abc", "3,5",
                     "", "4.0", " 2", "1e3", "0x10", "2.5x"])


def module_width(r):
    k = r.random()
    if k < 0.75:
        return str(r.choice([1, 1, 2, 2, 2, 3, 3, 4, 5, 6]))
    return r.choice(["0", "-3", "2.5", "abc", "12", "20", "61", "62", "999999999", "2147483647", ""])


# ------------------------------------------------------------------ data

PRINTABLE = bytes(range(32, 127)).replace(b"~", b"")
WORDS = [b"Lot", b"42", b"Best before", b"2027-01-31", b"qty", b"SERIAL", b"abc", b"XYZ", b"+-*/",
         b"Hello, World!", b"e-mail@example.org", b"(1)", b"#", b"$%&", b"{[<>]}", b"\\", b"`|^_"]
ECI_NUMBERS = [b"000000", b"000003", b"000026", b"000899", b"000900", b"810899", b"810900",
               b"811799", b"811800", b"999999", b"123456"]
BROKEN_ESCAPES = [b"~", b"~X", b"~X4", b"~Xg0", b"~x4z", b"~7", b"~712345", b"~7abcdef", b"~Q",
                  b"~ ", b"~3", b"~n", b"~~~", b"~7000003~"]


def escape(r):
    k = r.random()
    if k < 0.35:
        return r.choice([b"~N", b"~R", b"~T", b"~~"])
    if k < 0.6:
        digits = b"0123456789abcdefABCDEF"
        return (b"~X" if r.random() < 0.7 else b"~x") + bytes(r.choice(digits) for _ in range(2))
    if k < 0.8:
        if r.random() < 0.5:
            return b"~7" + r.choice(ECI_NUMBERS)
        return b"~7" + bytes(r.choice(b"0123456789") for _ in range(6))
    if k < 0.85:
        return b"~3"
    return r.choice(BROKEN_ESCAPES)


def digits(r, n):
    return bytes(r.choice(b"0123456789") for _ in range(n))


def piece(r, escapes, nul):
    """One run of data of some kind; escapes only where they are read."""
    k = r.random()
    if k < 0.25:
        return bytes(r.choice(PRINTABLE) for _ in range(r.randint(1, 40)))
    if k < 0.4:
        return b" ".join(r.choice(WORDS) for _ in range(r.randint(1, 6)))
    if k < 0.55:
        return digits(r, r.choice([1, 5, 12, 13, 14, 43, 44, 45, 88, r.randint(1, 200)]))
    if k < 0.65:
        low = 0 if nul else 1
        return bytes(r.randint(low, 255) for _ in range(r.randint(1, 30)))
    if k < 0.72:
        return bytes(r.randint(128, 255) for _ in range(r.randint(1, 10)))
    if k < 0.78:
        return bytes(r.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(r.randint(1, 30)))
    if k < 0.82:
        return bytes(r.choice(b"\t\r\n") for _ in range(r.randint(1, 4)))
    if escapes:
        return escape(r)
    return bytes(r.choice(PRINTABLE) for _ in range(r.randint(1, 5)))


def data(r, escapes=True, nul=False, budget=1500):
    """The data of one symbol: pieces of mixed kinds, one long run, or a
    special text. `budget` bounds its length roughly."""
    k = r.random()
    if k < 0.05:
        return b""
    if k < 0.13:  # long runs of one kind, up to what one symbol holds
        n = r.randint(100, max(100, budget))
        kind = r.random()
        if kind < 0.4:
            return digits(r, n)
        if kind < 0.7:
            return bytes(r.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ ") for _ in range(n))
        return bytes(r.choice(PRINTABLE) for _ in range(n))
    if k < 0.16 and escapes:  # every byte value through ~Xhh
        start = r.randrange(256)
        return b"".join(b"~X%02X" % ((start + i) % 256) for i in range(r.randint(16, 256)))
    if k < 0.18:
        return b"~3" + data(r, escapes, nul, budget) if escapes else data(r, escapes, nul, budget)
    out = b""
    for _ in range(r.randint(1, 8)):
        out += piece(r, escapes, nul)
        if len(out) > budget:
            break
    return out


# ------------------------------------------------------------------- CGI

PARAMETERS = ["w", "h", "xdim", "data", "cmode", "ecl", "col", "row", "cpdf", "angle", "quiet",
              "alignh", "alignv", "bcolor", "fcolor", "y2x"]


def cgi_value(r, name):
    if name == "data":
        return form_encode(r, data(r, nul=r.random() < 0.05, budget=r.choice([60, 300, 1100])))
    if name in ("w", "h"):
        return integer(r, 1, 699, (200, 100, 50)).encode()
    if name == "xdim":
        return module_width(r).encode()
    if name == "cmode":
        return integer(r, 0, 3).encode()
    if name == "ecl":
        return integer(r, 0, 9).encode()
    if name == "col":
        return integer(r, 0, 30, (25, 29)).encode()
    if name == "row":
        return integer(r, 0, 90, (1, 2, 3, 31, 32)).encode()
    if name in ("cpdf", "quiet"):
        return r.choice([b"0", b"1", b"1", b"0", b"2", b"-1", b"", b"yes", b" 1"])
    if name == "angle":
        return r.choice([b"0", b"90", b"180", b"270"] * 3 +
                        [b"45", b"-90", b"360", b"", b"90.0", b"abc", b"+90"])
    if name in ("alignh", "alignv"):
        return integer(r, 0, 2).encode()
    if name in ("bcolor", "fcolor"):
        return colour(r).encode()
    return ratio(r).encode()


UNRESERVED = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._")


def form_encode(r, value):
    """Form-encodes a value in one of several styles, sometimes badly."""
    style = r.random()
    if style < 0.15:  # every byte as %XX
        return b"".join(b"%%%02X" % c for c in value)
    out = bytearray()
    for c in value:
        if c in UNRESERVED:
            out += bytes([c])
        elif c == 32 and style < 0.7:
            out += b"+"
        elif style > 0.95 and c not in b"&%+\0":  # left as it is
            out += bytes([c])
        else:
            out += (b"%%%02X" if r.random() < 0.7 else b"%%%02x") % c
    if r.random() < 0.03:  # a broken escape at the end or inside
        out += r.choice([b"%", b"%4", b"%zz", b"%%", b"%G1"])
    return bytes(out)


def query(r, force=None):
    """A request text: a random choice of parameters, in random order."""
    force = force or {}
    debug = r.random() < 0.4
    pairs = []
    for name in PARAMETERS:
        if name in force:
            value = force[name]
            pairs.append((name.encode(), form_encode(r, value) if name == "data" else value))
        elif r.random() < (0.85 if name == "data" else 0.3):
            pairs.append((name.encode(), cgi_value(r, name)))
    r.shuffle(pairs)
    if debug:
        pairs.insert(r.randint(0, len(pairs)), (b"debug", r.choice([b"1", b"0", b"", b"yes"])))
    if r.random() < 0.02:
        pairs.insert(r.randint(0, len(pairs)), (b"help", r.choice([b"1", b"", b"0"])))
    if r.random() < 0.1 and pairs:  # a repeated name: the leftmost counts
        name, _ = r.choice(pairs)
        pairs.append((name, cgi_value(r, name.decode())))
    text = b"&".join(n + b"=" + v for n, v in pairs)
    k = r.random()
    if k < 0.03:  # pairs that are not found, or junk around them
        text = r.choice([b"&", b"W=5&", b"d%61ta=x&", b"data&", b"&&", b"=&", b"x=1&"]) + text
    elif k < 0.05:
        text += r.choice([b"&", b"&data=", b"&w", b"&=", b";col=5"])
    return text


def cgi_env(r, text):
    """A GET or POST request carrying `text`, sometimes malformed."""
    k = r.random()
    if k < 0.64:
        method = r.choice([b"GET"] * 8 + [b"get", b"Get"])
        env = {b"REQUEST_METHOD": method, b"QUERY_STRING": text}
        return env, b"", "GET"
    if k < 0.95:
        method = r.choice([b"POST"] * 8 + [b"post", b"pOsT"])
        body = text
        length = str(len(body)).encode()
        j = r.random()
        note = "POST"
        if j < 0.04:
            length, note = str(len(body) + r.randint(1, 50)).encode(), "POST, body short"
        elif j < 0.07:
            body, note = body + b"&extra=ignored", "POST, body longer than CONTENT_LENGTH"
        elif j < 0.1:
            length, note = r.choice([b"0", b"-5", b"abc", b"", b" 12", b"99999999999"]), \
                "POST, odd CONTENT_LENGTH"
        env = {b"REQUEST_METHOD": method, b"CONTENT_LENGTH": length}
        if r.random() < 0.1:
            env[b"QUERY_STRING"] = b"data=ignored&col=1"
        if r.random() < 0.02:
            del env[b"CONTENT_LENGTH"]
            note = "POST without CONTENT_LENGTH"
        return env, body, note
    j = r.random()
    if j < 0.3:
        return {b"REQUEST_METHOD": b"GET"}, b"", "GET without QUERY_STRING"
    if j < 0.45:
        return {b"QUERY_STRING": text}, b"", "no REQUEST_METHOD"
    method = r.choice([b"HEAD", b"PUT", b"", b"GETX", b"POST ", b"OPTIONS"])
    return {b"REQUEST_METHOD": method, b"QUERY_STRING": text}, text, "odd method"


def sized(r, length, debug):
    """A request text of exactly `length` bytes, debug at a random place or not at all."""
    head = b"debug=1&" if debug and r.random() < 0.5 else b""
    tail = b"&debug=1" if debug and not head else b""
    core = head + b"col=5&data="
    fill = length - len(core) - len(tail)
    return core + bytes(r.choice(b"abcdefXYZ0123+%41") for _ in range(fill))[:fill] + tail


def near_limit(r):
    """Settings of a grid a few cells over or under the codeword limit:
    given, or chosen by the encoder from data of a known codeword count
    (upper-case letters take half a codeword each)."""
    ecl = r.randint(0, 8)
    ec = 2 << ecl
    if r.random() < 0.4:
        grids = [(c, n) for c in range(1, 31) for n in range(3, 91) if 900 <= c * n <= 936 + ec]
        col, row = r.choice(grids)
        payload = bytes(r.choice(PRINTABLE) for _ in range(r.randint(1, 20)))
        return {"col": col, "row": row, "ecl": ecl, "data": payload}, "given grid at the limit"
    side = r.randint(10, 30) if r.random() < 0.7 else r.randint(31, 90)
    fits = side * (928 // side)  # the most cells of that side within the limit
    total = r.randint(fits - 3, fits + 25)
    letters = 2 * max(1, total - 1 - ec)
    payload = bytes(r.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ ") for _ in range(letters))
    if side <= 30:
        return {"col": side, "ecl": ecl, "data": payload}, "computed rows at the limit"
    return {"col": 0, "row": side, "ecl": ecl, "data": payload}, "computed columns at the limit"


def cgi_cases(seed, count):
    r = random.Random(f"{seed}/cgi")
    cases = []

    def add(env, stdin, note, boundary=False):
        cases.append(CgiCase(f"cgi-{len(cases) + 1:04d}", env, stdin, note, boundary))

    def get(text):
        return {b"REQUEST_METHOD": b"GET", b"QUERY_STRING": text}

    def post(text):
        return {b"REQUEST_METHOD": b"POST", b"CONTENT_LENGTH": str(len(text)).encode()}

    for text in BOUNDARY_REQUESTS:
        refused = text in BOUNDARY_REFUSED
        for prefix in (b"", b"debug=1&"):
            add(get(prefix + text), b"", "grid at the codeword limit", refused)
            add(post(prefix + text), prefix + text, "grid at the codeword limit, POST", refused)
    add(get(b""), b"", "the empty request")
    add(get(b"help=1"), b"", "help page")
    add(post(b"help=1"), b"help=1", "help page, POST")
    for output in ("closed", "broken"):
        for text in (b"", b"help=1", b"debug=1&col=0", b"xdim=20&data=" + b"w" * 500):
            add(get(text), b"", "standard output unusable")
            cases[-1].output = output
    for length in (3599, 3600, 3601, 5000):
        for debug in (False, True):
            text = sized(r, length, debug)
            add(get(text), b"", f"request of {length} bytes")
            add(post(text), text, f"request of {length} bytes, POST")

    while len(cases) < count:
        k = r.random()
        force = {}
        note = ""
        if k < 0.1:
            settings, note = near_limit(r)
            force = {n: v if n == "data" else str(v).encode() for n, v in settings.items()}
        elif k < 0.13:  # large data in wide symbols: computed grids over the limit
            n = r.randint(500, 1700)
            payload = (digits(r, 2 * n) if r.random() < 0.3 else
                       bytes(r.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ") for _ in range(n)))
            force = {"col": str(r.randint(24, 30)).encode(), "data": payload}
            if r.random() < 0.5:
                force["ecl"] = str(r.randint(3, 9)).encode()
            note = "computed grid near the codeword limit"
        elif k < 0.16:
            force = {"row": str(r.randint(60, 90)).encode(), "col": b"0",
                     "data": bytes(r.choice(PRINTABLE) for _ in range(r.randint(400, 1600)))}
            note = "computed columns, many rows"
        text = query(r, force)
        if k > 0.97:  # over the request limit
            text += b"&zz=" + b"q" * r.randint(3600 - len(text), 4000)
            note = "over-long request"
        elif len(text) > 3600:
            continue
        env, stdin, how = cgi_env(r, text)
        add(env, stdin, ", ".join(x for x in (how, note) if x))
    return cases


def lookup(text, name):
    """What pdf417.cgi's parameter lookup finds for `name` in `text`, or None."""
    n = len(name)
    length = len(text)
    start = None
    if length > n + 1 and text[:n] == name and text[n:n + 1] == b"=":
        start = n + 1
    else:
        for p in range(1, length):
            if (text[p:p + 1] == b"&" and length - p > n + 2 and text[p + 1:p + 1 + n] == name
                    and text[p + 1 + n:p + 2 + n] == b"="):
                start = p + n + 2
                break
    if start is None:
        return None
    end = text.find(b"&", start)
    value = text[start:end if end >= 0 else length]
    out = bytearray()
    i = 0
    while i < len(value):
        c = value[i]
        if c == ord("+"):
            out.append(32)
            i += 1
        elif c == ord("%") and len(value) - i >= 3:
            out.append(((digit_value(value[i + 1]) << 4) | digit_value(value[i + 2])) & 0xFF)
            i += 3
        else:
            out.append(c)
            i += 1
    return bytes(out).split(b"\0")[0]


def digit_value(c):
    if 48 <= c <= 57:
        return c - 48
    if 97 <= c <= 122:
        return c - 87
    if 65 <= c <= 90:
        return c - 55
    return 0


def atoi(text):
    i = 0
    while i < len(text) and text[i] in b" \t\n\v\f\r":
        i += 1
    sign = 1
    if i < len(text) and text[i] in b"+-":
        sign = -1 if text[i] == ord("-") else 1
        i += 1
    v = 0
    while i < len(text) and 48 <= text[i] <= 57:
        v = v * 10 + text[i] - 48
        i += 1
    return max(-2**31, min(2**31 - 1, sign * v))


def request_text(case):
    """The request text pdf417.cgi reads for the case, or None when it refuses it."""
    env = case.env
    method = env.get(b"REQUEST_METHOD")
    if method is None:
        return None
    if method.lower() == b"post":
        length = atoi(env.get(b"CONTENT_LENGTH", b""))
        if b"CONTENT_LENGTH" not in env or length < 1 or len(case.stdin) < length:
            return None
        text = case.stdin[:length].split(b"\0")[0]
    elif method.lower() == b"get":
        if b"QUERY_STRING" not in env:
            return None
        text = env[b"QUERY_STRING"]
    else:
        return None
    return text if len(text) <= 3600 else None


def cgi_encode_args(case):
    """The encode of a request as pdf417 options, for asking a build what grid
    it chose (None: the request does not reach the encoder), and the grid
    the request gives itself (columns, rows; 0 for one left to choose)."""
    text = request_text(case)
    if text is None or lookup(text, b"help") is not None:
        return None, None
    value = lookup(text, b"data")
    args = [b"--data", DEFAULT_DATA if value is None else value]
    settings = {"cmode": (0, 0, 3, 0), "ecl": (9, 0, 9, None), "col": (3, 0, 30, None),
                "row": (0, 0, 90, None)}
    grid = {}
    for name, (default, low, high, outside) in settings.items():
        raw = lookup(text, name.encode())
        v = default if raw is None else atoi(raw)
        if not low <= v <= high:
            if outside is None and name in ("col", "row"):
                return None, None  # the encoder refuses the grid: nothing to compare
            v = default if outside is None else outside
        if name == "row" and v in (1, 2):
            return None, None
        grid[name] = v
        args += [b"--" + name.encode(), str(v).encode()]
    return args, (grid["col"], grid["row"])


# ------------------------------------------------------------------- CLI

FLAGS = {b"--escapes", b"--split", b"--explain", b"--help", b"--version"}


def valid_integer(r, low, high, edges=()):
    return str(r.choice([r.randint(low, high)] * 3 + [low, high, *edges]))


def cli_symbol_options(r, wrong):
    """Symbol and picture options: valid values, and where `wrong` one value
    of any kind, out of range or no number at all."""
    table = [
        ("cmode", lambda: valid_integer(r, 0, 3), lambda: integer(r, 0, 3)),
        ("ecl", lambda: valid_integer(r, 0, 9), lambda: integer(r, 0, 9)),
        ("col", lambda: valid_integer(r, 0, 30, (29,)), lambda: integer(r, 0, 30)),
        ("row", lambda: r.choice(["0", valid_integer(r, 3, 90, (31, 32))]),
         lambda: integer(r, 0, 90, (1, 2))),
        ("cpdf", lambda: r.choice(["0", "1"]), lambda: r.choice(["2", "-1", "yes", ""])),
        ("angle", lambda: r.choice(["0", "90", "180", "270"]),
         lambda: r.choice(["45", "-90", "360", "x", "90.0"])),
        ("quiet", lambda: r.choice(["0", "1"]), lambda: r.choice(["2", "", "on"])),
        ("alignh", lambda: valid_integer(r, 0, 2), lambda: integer(r, 0, 2)),
        ("alignv", lambda: valid_integer(r, 0, 2), lambda: integer(r, 0, 2)),
        ("bcolor", lambda: "%06x" % r.randrange(1 << 24), lambda: colour(r)),
        ("fcolor", lambda: "%06X" % r.randrange(1 << 24), lambda: colour(r)),
        ("y2x", lambda: "%.2f" % r.uniform(0.3, 8), lambda: ratio(r)),
        ("xdim", lambda: str(r.choice([1, 1, 2, 2, 2, 3, 4, 6])), lambda: module_width(r)),
        ("width", lambda: valid_integer(r, 1, 699, (200,)), lambda: integer(r, 1, 699)),
        ("height", lambda: valid_integer(r, 1, 699, (100,)), lambda: integer(r, 1, 699)),
    ]
    return pick_options(r, table, 0.2, wrong)


def pick_options(r, table, share, wrong):
    chosen = [row for row in table if r.random() < share]
    if wrong and not chosen:
        chosen = [r.choice(table)]
    bad = r.randrange(len(chosen)) if wrong else -1
    return [(name, (anything if i == bad else valid)()) for i, (name, valid, anything)
            in enumerate(chosen)]


def macro_options(r, wrong):
    def file_id():
        return "#" + "".join("%03d" % r.randint(0, 899) for _ in range(r.randint(1, 8)))
    table = [
        ("segment-index", lambda: valid_integer(r, 1, 99999, (2, 3)),
         lambda: integer(r, 1, 99999)),
        ("segment-count", lambda: valid_integer(r, 1, 99999, (2, 3)),
         lambda: integer(r, 1, 99999)),
        ("file-id", lambda: r.choice([file_id(), "#001", "#899", "123", "0", "007"]),
         lambda: r.choice(["#000", "#900", "#12", "#", "abc", "", "#" + "123" * 40, "1" * 40])),
        ("file-name", lambda: r.choice(["manual.pdf", "a" * 200, "Ünïcode.txt", "x~y",
                                        "with space", "~N~T"]), lambda: ""),
        ("time-stamp", lambda: r.choice(["0", "1700000000", "20270131", "000"]),
         lambda: r.choice(["-1", "12ab", "", "9" * 30])),
        ("sender", lambda: r.choice(["ACME", "Sender Name", "x" * 100, "~X41"]), lambda: ""),
        ("addressee", lambda: r.choice(["Dock 4", "y" * 100, "\t"]), lambda: ""),
        ("file-size", lambda: valid_integer(r, 0, 2147483647, (1000,)),
         lambda: integer(r, 0, 2147483647)),
        ("checksum", lambda: valid_integer(r, 0, 65535, (2147483647, 65536)),
         lambda: integer(r, 0, 65535)),
    ]
    opts = dict(pick_options(r, table, 0.35, wrong)) or {"segment-index": "1"}
    index, count = opts.get("segment-index", ""), opts.get("segment-count", "")
    if index.isdigit() and count.isdigit() and int(index) > int(count) and r.random() < 0.8:
        opts["segment-index"], opts["segment-count"] = count, index
    return list(opts.items())


def spell(r, name, value):
    """--name value or --name=value."""
    if isinstance(value, str):
        value = value.encode("utf-8")
    if r.random() < 0.2:
        return [b"--" + name.encode() + b"=" + value]
    return [b"--" + name.encode(), value]


def cli_cases(seed, count):
    r = random.Random(f"{seed}/cli")
    cases = []

    def add(args, note, stdin=b"", files=None, boundary=False):
        args = [a.encode() if isinstance(a, str) else a for a in args]
        cases.append(CliCase(f"cli-{len(cases) + 1:04d}", args, stdin, files or {}, note, boundary))

    for text in BOUNDARY_REQUESTS:
        refused = text in BOUNDARY_REFUSED
        opts = [b"--" + p.replace(b"=", b" ", 1) for p in text.split(b"&")]
        args = [w for o in opts for w in o.split(b" ", 1)]
        add(args + ["-o", "out.png"], "grid at the codeword limit", boundary=refused)
        add(args + ["--explain", "-o", "out.svg"], "grid at the codeword limit, SVG", boundary=refused)
        add(args + ["--explain"], "grid at the codeword limit, to standard output", boundary=refused)
    add(["--help"], "usage text")
    add(["--version"], "version")
    add(["-o", "out.png"], "no data option: standard input", stdin=b"piped data")
    add(["--data", "x", "--data-file", "in.bin", "-o", "out.png"], "both data options",
        files={"in.bin": b"y"})
    add(["--data-file", "missing.bin", "-o", "out.png"], "missing data file")
    add(["--data-file", "folder", "-o", "out.png"], "data file is a folder", files={"folder/": b""})
    add(["--data-file", "big.bin", "-o", "out.png"], "data file over 1 MiB",
        files={"big.bin": b"a" * (1 << 20) + b"b"})
    add(["--data-file", "big.bin", "-o", "out.png"], "data file of exactly 1 MiB",
        files={"big.bin": b"1" * (1 << 20)})
    add(["--data-file", "-", "-o", "out.png"], "standard input over 1 MiB",
        stdin=b"c" * ((1 << 20) + 1))
    add(["--split", "-o", "out.png"], "split of standard input over 64 MiB",
        stdin=b"d" * ((64 << 20) + 1))
    add(["--split", "--data", "abc"], "split without -o")
    add(["--split", "--segment-index", "2", "--data", "abc", "-o", "s.png"], "split with an index")
    add(["--data", "x", "-o", ""], "empty output name")
    add(["--data", "x", "-o", "nofolder/out.png"], "output folder missing")
    add(["--data", "x", "-o", "taken"], "output is a folder", files={"taken/": b""})
    add(["--data", "x", "-o", "plain/out.png"], "output under a file", files={"plain": b"keep"})
    add(["--data", "x", "--split", "-o", "nofolder/out.png"], "split into a missing folder")
    add(["--data", "x", "-o", "old.png"], "output replaces a file", files={"old.png": b"old"})
    for bad in (["--bogus"], ["-x"], ["--explain=1"], ["--format", "gif"], ["--col", "31"],
                ["--row", "2"], ["--y2x", "0"], ["--bcolor", "fff"], ["--width", "700"],
                ["--segment-index", "0"], ["plain"], ["--"], ["-"]):
        add(bad + ["--data", "x", "-o", "out.png"], "usage error")
    for missing in (["--col"], ["--data"], ["-o"], ["--file-id"]):
        add(["--data", "x"] + missing, "usage error: a value missing")
    for output in ("closed", "broken"):
        for args in (["--data", "x"], ["--data", "x", "--format", "svg", "-o", "-"], ["--help"],
                     ["--version"], ["--data", "y" * 3000, "--col", "30"]):
            add(args, "standard output unusable")
            cases[-1].output = output
    add(["--data", "x"], "standard output a terminal")
    cases[-1].output = "terminal"
    add(["-o", "out.png"], "standard input a terminal", stdin=None)
    add(["--data-file", "-", "-o", "out.png"], "standard input a terminal", stdin=None)

    while len(cases) < count:
        args = []
        files = {}
        stdin = b""
        notes = []
        k = r.random()
        split = k < 0.15
        budget = r.choice([60, 300, 1200])

        def some_data(escapes, nul):
            if not split:
                return data(r, escapes=escapes, nul=nul, budget=budget)
            out = b""  # more than one symbol holds, at times far more
            for _ in range(r.choice([1, 2, 8, 30])):
                out += data(r, escapes=escapes, nul=nul, budget=1500)
            return out

        # Data.
        j = r.random()
        if j < 0.55:
            args += spell(r, "data", some_data(True, False))
        elif j < 0.8:
            escapes = r.random() < 0.4
            files["in.bin"] = some_data(escapes, True)
            args += spell(r, "data-file", "in.bin")
            if escapes:
                args.append(b"--escapes")
            notes.append("data file")
        else:
            escapes = r.random() < 0.4
            stdin = some_data(escapes, True)
            if r.random() < 0.3:
                args += [b"--data-file", b"-"]
            if escapes:
                args.append(b"--escapes")
            notes.append("standard input")

        grid = r.random()
        if grid < 0.1:
            settings, note = near_limit(r)
            if not split:
                args, files, stdin, notes = [], {}, b"", []
                args += spell(r, "data", settings.pop("data"))
            settings.pop("data", None)
            for name, value in settings.items():
                args += spell(r, name, str(value))
            notes.append(note)
        wrong = r.random() < 0.15  # one value the program must refuse
        macro = r.random() < (0.3 if split else 0.25)
        for name, value in cli_symbol_options(r, wrong and not macro):
            args += spell(r, name, value)
        if macro:
            for name, value in macro_options(r, wrong):
                if split and name in ("segment-index", "segment-count") and r.random() < 0.9:
                    continue
                args += spell(r, name, value)
            notes.append("Macro fields")
        if r.random() < 0.4:
            args.append(b"--explain")
        if split:
            args.append(b"--split")
            notes.append("split")

        # Output.
        o = r.random()
        if o < 0.45:
            args += [b"-o", b"out.png"]
        elif o < 0.65:
            args += [b"-o", b"out.svg"]
        elif o < 0.72:
            args += [b"--format", r.choice([b"svg", b"png"]), b"-o", r.choice([b"out.png", b"out"])]
        elif o < 0.77:
            args += [b"-o", b"sub/out.png"]
            files["sub/"] = b""
        elif o < 0.97 and not split:
            args += r.choice([[], [b"-o", b"-"], [b"--format", b"svg"], [b"--format=svg", b"-o", b"-"]])
            notes.append("to standard output")
        else:
            args += [b"-o", b"out.SVG"]
        if r.random() < 0.3:  # options in another order: the same meaning
            pairs = group_options(args)
            r.shuffle(pairs)
            args = [w for p in pairs for w in p]
        add(args, ", ".join(notes) or "options", stdin=stdin, files=files)
    return cases


def group_options(args):
    """The words of a command line in groups: an option with its value."""
    groups = []
    i = 0
    while i < len(args):
        a = args[i]
        if a in FLAGS or b"=" in a or i + 1 == len(args):
            groups.append([a])
            i += 1
        else:
            groups.append([a, args[i + 1]])
            i += 2
    return groups


def cli_given_grid(args):
    """The --col and --row a command line gives (the last of each), or None."""
    col = row = None
    for group in group_options(args):
        name, _, inline = group[0].partition(b"=")
        value = inline if len(group) == 1 else group[1]
        if name in (b"--col", b"--row") and value.isdigit():
            if name == b"--col":
                col = int(value)
            else:
                row = int(value)
    return col, row
