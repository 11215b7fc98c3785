"""The web server's side of FastCGI, for tests that speak to pdf417.cgi
directly: start the program on a listening socket as a process manager does,
send it requests and read its answers record by record. Standard library only.
"""

import os
import re
import signal
import socket
import struct
import subprocess
import tempfile
import time
import urllib.parse

def form(**params):
    return urllib.parse.urlencode(params)


def padded(total, head):
    return head + '&pad=' + 'p' * (total - len(head) - 5)


# A mixed sequence: pictures of every mode and orientation, the help page,
# debug pages, failures, refusals, the size limit and long bodies.
# (method, request text, bytes the symbol must carry or None, what the case covers)
MIXED_REQUESTS = [
    ('GET', '', b'1234567', 'no parameters'),
    ('POST', form(data='Hello, FastCGI!'), b'Hello, FastCGI!', 'a POST body'),
    ('GET', form(data='31415926535897932384626433832795'), b'31415926535897932384626433832795', 'digits'),
    ('GET', form(data='Gr\u00fc\u00dfe \u2713'), 'Gr\u00fc\u00dfe \u2713'.encode(), 'UTF-8: bytes'),
    ('GET', form(data='~X41~x62 ~N~~'), b'Ab \n~', 'escapes'),
    ('GET', form(data='TEXT 42', cmode=1, ecl=2), b'TEXT 42', 'text mode'),
    ('POST', form(data='9876543210', cmode=2), b'9876543210', 'numeric mode'),
    ('GET', form(data='bytes!', cmode=3, col=5), b'bytes!', 'byte mode'),
    ('GET', form(data='turned 90', angle=90, xdim=3), b'turned 90', 'angle 90'),
    ('POST', form(data='turned 180', angle=180, row=10), b'turned 180', 'angle 180'),
    ('GET', form(data='turned 270', angle=270, ecl=5), b'turned 270', 'angle 270'),
    ('GET', form(data='compact', cpdf=1, xdim=3), b'compact', 'compact symbol'),
    ('GET', form(data='no quiet zone', quiet=0), b'no quiet zone', 'quiet zones hidden'),
    ('GET', form(data='colours', fcolor='000080', bcolor='ffffe0'), b'colours', 'colours'),
    ('POST', form(data='big', w=699, h=699, col=4), b'big', 'largest given picture'),
    ('GET', form(data='aligned', w=400, h=300, alignh=0, alignv=2, y2x=6.5), b'aligned', 'alignment'),
    ('GET', form(help=1, col=99), None, 'help page'),
    ('POST', form(help=1), None, 'help page by POST'),
    ('GET', 'debug=1&col=0', None, 'debug page, code 10'),
    ('POST', 'debug=0&col=31', None, 'debug page, code 8'),
    ('GET', 'debug=1&cmode=2&data=12ab', None, 'debug page, code 6'),
    ('GET', 'debug=1&w=10&h=10&data=too+small', None, 'debug page, picture too small'),
    ('GET', 'debug=1&xdim=2000', None, 'debug page, picture too large'),
    ('GET', 'col=0', None, 'failure without debug'),
    ('POST', 'col=0', None, 'the same by POST'),
    ('GET', 'col=1&row=3&data=' + 'x' * 200, None, 'data too large for the grid'),
    ('GET', 'y2x=1e308', None, 'row height beyond any picture'),
    ('GET', 'col=0&debug', None, 'a debug without "=" is no parameter'),
    ('HEAD', 'data=x', None, 'a method the program refuses'),
    ('DELETE', 'data=x', None, 'another refused method'),
    ('POST', '', None, 'an empty body'),
    ('GET', padded(3600, 'data=limit'), b'limit', 'exactly 3600 bytes'),
    ('GET', padded(3601, 'data=limit'), None, 'one byte over'),
    ('POST', padded(3601, 'debug=1&data=limit'), None, 'over the limit in debug mode'),
    ('POST', padded(100000, 'data=long'), None, 'a long body, read in chunks'),
    ('POST', padded(100000, 'data=long') + '&debug=1', None, 'debug at the end of a long body'),
]


VERSION = 1
BEGIN_REQUEST, ABORT_REQUEST, END_REQUEST, PARAMS, STDIN, STDOUT, STDERR = 1, 2, 3, 4, 5, 6, 7
RESPONDER = 1
KEEP_CONN = 1
MAX_CONTENT = 65535


def record(kind, body=b'', request_id=1):
    """One record, padded to a multiple of 8 bytes as servers do."""
    padding = -len(body) % 8
    return struct.pack('>BBHHBx', VERSION, kind, request_id, len(body), padding) + body + b'\0' * padding


def stream(kind, data, request_id=1):
    """A whole stream: the data in records of at most 65535 bytes, then the empty record."""
    pieces = [record(kind, data[i:i + MAX_CONTENT], request_id) for i in range(0, len(data), MAX_CONTENT)]
    return b''.join(pieces) + record(kind, b'', request_id)


def _length(n):
    return struct.pack('>B', n) if n < 128 else struct.pack('>I', n | 0x80000000)


def encode_params(params):
    """Name-value pairs of bytes (or text, taken as Latin-1)."""
    out = b''
    for name, value in params.items():
        name = name.encode('latin-1') if isinstance(name, str) else name
        value = value.encode('latin-1') if isinstance(value, str) else value
        out += _length(len(name)) + _length(len(value)) + name + value
    return out


def begin(keep=False, request_id=1):
    return record(BEGIN_REQUEST, struct.pack('>HB5x', RESPONDER, KEEP_CONN if keep else 0), request_id)


def request_bytes(params, body=b'', keep=False, request_id=1):
    """Everything a web server sends for one request, in the order it sends it."""
    return (begin(keep, request_id) + stream(PARAMS, encode_params(params), request_id)
            + stream(STDIN, body, request_id))


class Answer:
    def __init__(self):
        self.stdout = b''
        self.stderr = b''
        self.app_status = None      # None: the connection ended without END_REQUEST
        self.protocol_status = None


def read_answer(conn, request_id=1):
    """Reads records until this request's END_REQUEST (or the end of the connection)."""
    answer = Answer()
    buffered = b''

    def take(n):
        nonlocal buffered
        while len(buffered) < n:
            chunk = conn.recv(65536)
            if not chunk:
                return None
            buffered += chunk
        data, buffered = buffered[:n], buffered[n:]
        return data

    while True:
        header = take(8)
        if header is None:
            return answer
        _, kind, rid, length, padding = struct.unpack('>BBHHBx', header)
        body = take(length + padding)
        if body is None:
            return answer
        body = body[:length]
        if rid != request_id:
            continue
        if kind == STDOUT:
            answer.stdout += body
        elif kind == STDERR:
            answer.stderr += body
        elif kind == END_REQUEST:
            answer.app_status, answer.protocol_status = struct.unpack('>IB3x', body)
            return answer


def cgi_params(method, query='', body=b''):
    """The request variables a web server passes for a GET or a POST."""
    params = {'GATEWAY_INTERFACE': 'CGI/1.1', 'REQUEST_METHOD': method, 'QUERY_STRING': query,
              'SCRIPT_NAME': '/cgi-bin/pdf417.cgi', 'SERVER_PROTOCOL': 'HTTP/1.1'}
    if method.upper() == 'POST':
        params['CONTENT_LENGTH'] = str(len(body))
        params['CONTENT_TYPE'] = 'application/x-www-form-urlencoded'
    return params


class Worker:
    """pdf417.cgi started on a listening Unix socket of its own, as a FastCGI
    process manager starts it; `count` processes share the socket."""

    def __init__(self, program, count=1, env=None, preexec_fn=None):
        self.dir = tempfile.mkdtemp(prefix='pdf417-fcgi-')
        self.path = os.path.join(self.dir, 'socket')
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(self.path)
        listener.listen(128)
        self.stderr_paths = []
        self.procs = []
        try:
            for i in range(count):
                err_path = os.path.join(self.dir, 'stderr-%d' % i)
                self.stderr_paths.append(err_path)
                with open(err_path, 'wb') as err:
                    self.procs.append(subprocess.Popen(
                        [program], stdin=listener.fileno(), stdout=subprocess.DEVNULL, stderr=err,
                        env=env if env is not None else {'PATH': '/usr/bin:/bin'},
                        preexec_fn=preexec_fn))
        finally:
            listener.close()  # the processes hold it now

    @property
    def proc(self):
        return self.procs[0]

    def connect(self, timeout=120):
        conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        conn.settimeout(timeout)
        conn.connect(self.path)
        return conn

    def ask(self, params, body=b'', timeout=120):
        """One request on a connection of its own: its Answer."""
        with self.connect(timeout) as conn:
            conn.sendall(request_bytes(params, body))
            return read_answer(conn)

    def connections_open(self, proc):
        """Sockets the process holds besides the listening one: an accepted connection."""
        count = 0
        for fd in os.listdir('/proc/%d/fd' % proc.pid):
            if int(fd) > 2:
                try:
                    if os.readlink('/proc/%d/fd/%s' % (proc.pid, fd)).startswith('socket:'):
                        count += 1
                except OSError:
                    pass
        return count

    def wait_for_connection(self, proc, deadline_seconds=60):
        """Waits until the process has accepted a connection (it is inside a request)."""
        deadline = time.monotonic() + deadline_seconds
        while time.monotonic() < deadline:
            if self.connections_open(proc) > 0:
                return True
            time.sleep(0.01)
        return False

    def wait_ready(self, deadline_seconds=60):
        """Waits until every process handles SIGTERM itself: before that, the
        signal would end a process that is still starting."""
        deadline = time.monotonic() + deadline_seconds
        for p in self.procs:
            while time.monotonic() < deadline:
                with open('/proc/%d/status' % p.pid) as f:
                    caught = int(re.search(r'^SigCgt:\s*([0-9a-f]+)$', f.read(), re.M).group(1), 16)
                if caught & (1 << (signal.SIGTERM - 1)):
                    break
                time.sleep(0.01)

    def stderr_text(self):
        texts = []
        for path in self.stderr_paths:
            with open(path, 'rb') as f:
                texts.append(f.read().decode('utf-8', 'replace'))
        return '\n'.join(texts)

    def stop(self, timeout=60):
        """SIGTERM to every process; their exit statuses."""
        for p in self.procs:
            if p.poll() is None:
                p.terminate()
        statuses = []
        for p in self.procs:
            try:
                statuses.append(p.wait(timeout=timeout))
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
                statuses.append(None)
        return statuses

    def close(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
                p.wait()
        for name in os.listdir(self.dir):
            os.unlink(os.path.join(self.dir, name))
        os.rmdir(self.dir)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# What a fresh CGI run answers, to compare the persistent process with.

def run_cgi(program, method, query='', body=b'', preexec_fn=None):
    """(exit status, standard output) of one CGI run with the variables a server passes."""
    env = {'REQUEST_METHOD': method, 'QUERY_STRING': query}
    if method.upper() == 'POST':
        env['CONTENT_LENGTH'] = str(len(body))
    return run_cgi_env(program, env, body, preexec_fn)


def run_cgi_env(program, env, body=b'', preexec_fn=None):
    """(exit status, standard output) of one CGI run with exactly these variables."""
    out = subprocess.run([program], input=body, env=dict(env, PATH='/usr/bin:/bin'), capture_output=True,
                         timeout=120, preexec_fn=preexec_fn)
    return out.returncode, out.stdout


def split_response(response):
    """A CGI response as (header lines, body); ([], b'') for no response."""
    head, sep, body = response.partition(b'\n\n')
    if not sep:
        return [], b''
    return head.decode('latin-1').split('\n'), body


def without_time(body):
    """A PNG file without its time stamp (the tIME chunk and the Creation Time
    text), any other body as it is: what two answers to one request share."""
    if not body.startswith(b'\x89PNG\r\n\x1a\n'):
        return body
    out, at = body[:8], 8
    while at + 8 <= len(body):
        length, kind = struct.unpack('>I4s', body[at:at + 8])
        chunk = body[at:at + 12 + length]
        at += 12 + length
        if kind == b'tIME' or (kind == b'tEXt' and chunk[8:].startswith(b'Creation Time\0')):
            continue
        out += chunk
    return out
