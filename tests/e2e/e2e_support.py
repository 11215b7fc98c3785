"""Shared pieces of the end-to-end tests: a real lighttpd serving the program
from the configuration that scripts/serve generates, an HTTP helper and the
independent decoder.

Every test program is started as  python3 TEST.py BUILD_DIR CGI_BINARY [unittest args].
"""

import atexit
import http.client
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
ZXING = '/usr/bin/ZXingReader'
PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'


def parse_args():
    """Takes BUILD_DIR and CGI_BINARY off the command line; the rest goes to unittest."""
    if len(sys.argv) < 3:
        sys.exit('usage: %s BUILD_DIR CGI_BINARY [unittest options]' % sys.argv[0])
    build, cgi = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    del sys.argv[1:3]
    return build, cgi


def free_port():
    """A loopback port that was free a moment ago (the kernel picks it)."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Server:
    """lighttpd on a free loopback port in a temp folder of its own.

    Use as a context manager, or call start() and stop(); stop() is safe to call
    more than once and also runs at interpreter exit if a caller forgot it.
    """

    def __init__(self, build, cgi, extra_cgi=None):
        self.build = build
        self.cgi = cgi
        self.extra_cgi = extra_cgi or {}  # name in /cgi-bin/ -> program
        self.proc = None
        self.port = None
        self.dir = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.dir = tempfile.mkdtemp(prefix='pdf417-e2e-')
        atexit.register(self.stop)
        try:
            for attempt in range(5):
                if self._try_start():
                    return
            raise RuntimeError('lighttpd did not start; see ' + self._log_text())
        except BaseException:
            self.stop()
            raise

    def _try_start(self):
        self.port = free_port()
        state = os.path.join(self.dir, 'serve')
        env = dict(os.environ, PORT=str(self.port), CGI=self.cgi, SERVE_DIR=state)
        out = subprocess.run([os.path.join(REPO, 'scripts', 'serve'), '--config', self.build],
                             env=env, capture_output=True, text=True, timeout=60)
        if out.returncode != 0:
            raise RuntimeError('scripts/serve --config failed: ' + out.stderr)
        conf = out.stdout.strip().splitlines()[-1]
        for name, program in self.extra_cgi.items():
            link = os.path.join(state, 'cgi-bin', name)
            if os.path.lexists(link):
                os.unlink(link)
            os.symlink(program, link)
        self.log = open(os.path.join(self.dir, 'lighttpd.out'), 'ab')
        self.proc = subprocess.Popen(['lighttpd', '-D', '-f', conf], stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:  # e.g. the port was taken meanwhile
                self.proc = None
                self.log.close()
                return False
            try:
                status, _, _ = self.request('GET', '/', timeout=2)
                if status == 200:
                    return True
            except OSError:
                pass
            time.sleep(0.05)
        return False

    def _log_text(self):
        texts = []
        for name in ('lighttpd.out', os.path.join('serve', 'error.log')):
            try:
                with open(os.path.join(self.dir, name), errors='replace') as f:
                    texts.append(f.read())
            except OSError:
                pass
        return '\n'.join(texts)

    def stop(self):
        if self.proc is not None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
            self.proc = None
            self.log.close()
        if self.dir is not None:
            shutil.rmtree(self.dir, ignore_errors=True)
            self.dir = None

    @property
    def base(self):
        return 'http://127.0.0.1:%d' % self.port

    def request(self, method, path, body=None, headers=None, timeout=60):
        """One request on a fresh connection: (status, headers dict, body bytes)."""
        conn = http.client.HTTPConnection('127.0.0.1', self.port, timeout=timeout)
        try:
            hdrs = dict(headers or {})
            if body is not None and method == 'POST':
                hdrs.setdefault('Content-Type', 'application/x-www-form-urlencoded')
            conn.request(method, path, body=body, headers=hdrs)
            res = conn.getresponse()
            data = res.read()
            return res.status, {k.lower(): v for k, v in res.getheaders()}, data
        finally:
            conn.close()


def scan(png_bytes, workdir, name='symbol.png'):
    """Bytes that the independent decoder reads from the picture, or None."""
    path = os.path.join(workdir, name)
    with open(path, 'wb') as f:
        f.write(png_bytes)
    out = subprocess.run([ZXING, '-format', 'PDF417', '-bytes', path],
                         capture_output=True, timeout=120)
    if out.returncode != 0 or not out.stdout:
        return None
    return out.stdout


def read_symbol(png_bytes, workdir, name='symbol.png'):
    """What the independent decoder reports of the picture's symbol, or None:
    'Bytes' (the data), 'BytesECI' (the data with the ECI designators the
    symbol carries, after the symbology identifier), 'HasECI' (bool) and
    'ReaderInit' (bool)."""
    path = os.path.join(workdir, name)
    with open(path, 'wb') as f:
        f.write(png_bytes)
    out = subprocess.run([ZXING, '-format', 'PDF417', path], capture_output=True, timeout=120)
    if out.returncode != 0 or not out.stdout:
        return None
    lines = out.stdout.decode('utf-8', 'replace').splitlines()
    fields = {}
    # The Text field comes first and may hold any line: the later lines win.
    for line in lines:
        key, colon, value = line.partition(':')
        if colon:
            fields[key.strip()] = value.strip()
    report = {'Bytes': bytes.fromhex(fields.get('Bytes', '')),
              'BytesECI': bytes.fromhex(fields.get('BytesECI', '')),
              'HasECI': fields.get('HasECI') == 'true',
              'ReaderInit': 'Reader Initialisation/Programming' in lines}
    return report


class TempDirTestCase(unittest.TestCase):
    """Gives each test class a private temp folder, removed at the end."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix='pdf417-e2e-files-')

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)
