"""Running one case in one build, and telling where two outcomes differ.

An outcome is the exit status, standard output and standard error, and for
the command-line program every file in its working folder afterwards (the
inputs it was given included, so that a damaged or left-over file shows).
PNGs are compared by their bytes with the tIME chunk and the "Creation
Time" text masked (the two builds ran at different moments) and, where
those differ, by their decoded pixels too.
"""

import dataclasses
import os
import shutil
import struct
import subprocess
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
IMAGE_HEADER = b"Content-type: image/png\n\n"
TIMEOUT = 120  # seconds for one run: far above the slowest case


@dataclasses.dataclass
class Outcome:
    status: object       # exit status, or "timeout" / "signal N"
    stdout: bytes
    stderr: bytes
    files: dict = dataclasses.field(default_factory=dict)  # path -> bytes, None for a folder


def run(argv, env, case, cwd=None):
    """Runs argv with the case's standard input and output: captured, or
    standard output closed ("closed"), a pipe nobody reads ("broken") or a
    terminal ("terminal"); standard input a terminal when case.stdin is None."""
    opened = []
    stdin, stdout = subprocess.PIPE, subprocess.PIPE
    if case.output == "closed":
        argv = ["/bin/sh", "-c", 'exec "$0" "$@" >&-', *argv]
    elif case.output == "broken":
        read_end, stdout = os.pipe()
        os.close(read_end)
        opened.append(stdout)
    if case.output == "terminal" or case.stdin is None:
        leader, follower = os.openpty()
        opened += [leader, follower]
        stdout = follower if case.output == "terminal" else stdout
        stdin = follower if case.stdin is None else stdin
    try:
        with subprocess.Popen(argv, env=env, cwd=cwd, stdin=stdin, stdout=stdout,
                              stderr=subprocess.PIPE) as p:
            try:
                out, err = p.communicate(case.stdin if stdin == subprocess.PIPE else None,
                                         timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                p.kill()
                out, err = p.communicate()
                return Outcome("timeout", out or b"", err or b"")
    finally:
        for fd in opened:
            os.close(fd)
    status = p.returncode if p.returncode >= 0 else f"signal {-p.returncode}"
    return Outcome(status, out or b"", err)


def run_cgi(program, case):
    return run([program], dict(case.env), case)


def run_cli(program, case, folder, extra=()):
    """Runs the case in `folder` (made afresh, removed afterwards)."""
    os.makedirs(folder)
    try:
        for path, content in case.files.items():
            full = os.path.join(folder, path)
            if path.endswith("/"):
                os.makedirs(full, exist_ok=True)
                continue
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(content)
        env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}
        outcome = run([program, *case.args, *extra], env, case, cwd=folder)
        outcome.files = snapshot(folder)
        return outcome
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def snapshot(folder):
    files = {}
    for root, dirs, names in os.walk(folder):
        rel = os.path.relpath(root, folder)
        for d in dirs:
            files[os.path.normpath(os.path.join(rel, d)) + "/"] = None
        for n in names:
            with open(os.path.join(root, n), "rb") as f:
                files[os.path.normpath(os.path.join(rel, n))] = f.read()
    return files


# ------------------------------------------------------------------- PNG

def chunks(png):
    """The chunks of a PNG as (type, data), or None when it is no whole PNG."""
    if not png.startswith(PNG_SIGNATURE):
        return None
    out = []
    at = len(PNG_SIGNATURE)
    while at + 12 <= len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        if at + 12 + length > len(png):
            return None
        out.append((kind, png[at + 8:at + 8 + length]))
        at += 12 + length
        if kind == b"IEND":
            return out if at == len(png) else None
    return None


def masked(png):
    """The PNG's bytes with what depends on the moment it was made blanked
    out; None when it is no whole PNG."""
    parts = chunks(png)
    if parts is None:
        return None
    out = [PNG_SIGNATURE]
    for kind, data in parts:
        if kind == b"tIME":
            data, crc = b"\0" * len(data), b"****"
        elif kind == b"tEXt" and data.startswith(b"Creation Time\0"):
            data, crc = b"Creation Time\0*", b"****"
        else:
            crc = png_crc(kind, data)
        out += [struct.pack(">I", len(data)), kind, data, crc]
    return b"".join(out)


def png_crc(kind, data):
    return struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def pixels(png):
    """(width, height, rows of RGB bytes) of an 8-bit RGB PNG, or a reason."""
    parts = chunks(png)
    if parts is None:
        return "no whole PNG"
    header = dict(parts).get(b"IHDR")
    if header is None or len(header) != 13:
        return "no IHDR"
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if (depth, colour, interlace) != (8, 2, 0):
        return f"not 8-bit RGB without interlace (depth {depth}, colour {colour})"
    try:
        raw = zlib.decompress(b"".join(d for k, d in parts if k == b"IDAT"))
    except zlib.error as e:
        return f"image data does not inflate: {e}"
    stride = width * 3
    if len(raw) != height * (stride + 1):
        return f"image data of {len(raw)} bytes for {width} x {height}"
    rows = []
    prior = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        unfilter(kind, line, prior)
        rows.append(bytes(line))
        prior = line
    return width, height, rows


def unfilter(kind, line, prior):
    if kind == 0:
        return
    if kind == 2:
        for i in range(len(line)):
            line[i] = (line[i] + prior[i]) & 255
        return
    for i in range(len(line)):
        a = line[i - 3] if i >= 3 else 0
        b = prior[i]
        if kind == 1:
            line[i] = (line[i] + a) & 255
        elif kind == 3:
            line[i] = (line[i] + (a + b) // 2) & 255
        else:
            c = prior[i - 3] if i >= 3 else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
            line[i] = (line[i] + pred) & 255


def compare_png(what, a, b):
    ma, mb = masked(a), masked(b)
    if ma is None or mb is None:
        return compare_bytes(what, a, b)
    if ma == mb:
        return []
    pa, pb = pixels(a), pixels(b)
    if isinstance(pa, str) or isinstance(pb, str):
        return [f"{what}: PNG differs; old: {pa if isinstance(pa, str) else 'decodes'}, "
                f"new: {pb if isinstance(pb, str) else 'decodes'}"]
    if pa[:2] != pb[:2]:
        return [f"{what}: picture sizes differ: old {pa[0]} x {pa[1]}, new {pb[0]} x {pb[1]}"]
    for y, (ra, rb) in enumerate(zip(pa[2], pb[2])):
        if ra != rb:
            x = next(i for i in range(len(ra)) if ra[i] != rb[i]) // 3
            return [f"{what}: pixels differ, first at ({x}, {y}): old "
                    f"{ra[3 * x:3 * x + 3].hex()}, new {rb[3 * x:3 * x + 3].hex()}"]
    ca, cb = chunks(ma), chunks(mb)
    for (ka, da), (kb, db) in zip(ca, cb):
        if ka != kb or da != db:
            return [f"{what}: same pixels, but the PNG differs from chunk "
                    f"{ka.decode('latin-1')} / {kb.decode('latin-1')} on"]
    return [f"{what}: same pixels, but the PNG has {len(ca)} chunks against {len(cb)}"]


def compare_bytes(what, a, b):
    if a == b:
        return []
    at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
    lo = max(0, at - 40)
    return [f"{what}: differs at byte {at} (lengths {len(a)} and {len(b)}): "
            f"old {a[lo:at + 40]!r}, new {b[lo:at + 40]!r}"]


def compare_content(what, a, b):
    """A picture, page or text: PNGs as pictures, all else byte for byte."""
    if a.startswith(PNG_SIGNATURE) and b.startswith(PNG_SIGNATURE):
        return compare_png(what, a, b)
    if a.startswith(IMAGE_HEADER) and b.startswith(IMAGE_HEADER):
        n = len(IMAGE_HEADER)
        return compare_png(what + " (PNG after the header)", a[n:], b[n:])
    return compare_bytes(what, a, b)


def differences(old, new):
    out = []
    if old.status != new.status:
        out.append(f"exit status: old {old.status}, new {new.status}")
    out += compare_content("standard output", old.stdout, new.stdout)
    out += compare_bytes("standard error", old.stderr, new.stderr)
    for path in sorted(set(old.files) | set(new.files)):
        if path not in new.files:
            out.append(f"file {path}: only the old build left it")
        elif path not in old.files:
            out.append(f"file {path}: only the new build left it")
        elif old.files[path] is not None or new.files[path] is not None:
            if old.files[path] is None or new.files[path] is None:
                out.append(f"file {path}: a folder in one build, a file in the other")
            else:
                out += compare_content("file " + path, old.files[path], new.files[path])
    return out
