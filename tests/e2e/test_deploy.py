"""One documented server setup (the files of conf/ under Apache, lighttpd or
nginx, see e2e_support.SETUPS) serving the program over real HTTP; every
picture is read back by the independent decoder.

    python3 test_deploy.py SETUP [--package PKG_BUILD] BUILD_DIR CGI_BINARY [unittest args]

With --package, the files served (program, www folder, configuration) are
the Debian package's that make deb left in PKG_BUILD, unpacked with
scripts/unpack-deb (dpkg-deb -x) into a scratch folder.
"""

import concurrent.futures
import os
import re
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

SETUP = sys.argv.pop(1) if len(sys.argv) > 1 else None
if SETUP not in e2e.SETUPS or SETUP == 'serve':
    sys.exit('usage: %s SETUP BUILD_DIR CGI_BINARY (SETUP: %s)' % (
        sys.argv[0], ', '.join(n for n in e2e.SETUPS if n != 'serve')))
PACKAGE_BUILD = None
if len(sys.argv) > 2 and sys.argv[1] == '--package':
    PACKAGE_BUILD = os.path.abspath(sys.argv[2])
    del sys.argv[1:3]
BUILD, CGI = e2e.parse_args()


def unpacked_package():
    """The package's files in a scratch folder, removed at exit."""
    import atexit
    import shutil
    import subprocess
    import tempfile
    scratch = tempfile.mkdtemp(prefix='pdf417-e2e-package-')
    atexit.register(shutil.rmtree, scratch, True)
    os.chmod(scratch, 0o755)  # the servers' own user reads the files
    root = os.path.join(scratch, 'root')
    out = subprocess.run([os.path.join(e2e.REPO, 'scripts', 'unpack-deb'), PACKAGE_BUILD, root],
                         capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        sys.exit('unpack-deb failed: ' + out.stderr)
    return root


FILES = e2e.ShippedFiles(unpacked_package() if PACKAGE_BUILD else None)

# A failing program writes nothing: the server answers with an error status
# of its own (fcgiwrap behind nginx: 502).
ERROR_STATUSES = (500, 502)

# (request parameters, bytes the symbol must carry)
SYMBOLS = [
    ({}, b'1234567'),
    ({'data': 'Hello, World!'}, b'Hello, World!'),
    ({'data': '~XFF~X00~X80 binary', 'col': '5'}, b'\xff\x00\x80 binary'),
    ({'data': 'Gr\u00fc\u00dfe \u2713', 'angle': '90', 'xdim': '3'}, 'Gr\u00fc\u00dfe \u2713'.encode()),
    ({'data': 'a&b=c+d %x', 'cpdf': '1', 'ecl': '2'}, b'a&b=c+d %x'),
]


def form(**params):
    return urllib.parse.urlencode(params)


class DeployTest(e2e.ServerTestCase):

    @classmethod
    def make_server(cls):
        return e2e.Server(BUILD, FILES.program(CGI), setup=e2e.SETUPS[SETUP](FILES))

    def test_get_and_post_answer_with_scannable_pictures(self):
        for params, expected in SYMBOLS:
            query = form(**params)
            for method, send in (('GET', self.get), ('POST', self.post)):
                if method == 'POST' and not query:
                    continue  # a POST needs a body
                with self.subTest(method=method, query=query):
                    self.assertImage(*send(query))
                    self.assertEqual(e2e.scan(send(query)[2], self.tmp), expected)

    def test_help_page_and_the_docs_it_links(self):
        for method, send in (('GET', self.get), ('POST', self.post)):
            with self.subTest(method=method):
                status, headers, body = send('help=1')
                self.assertEqual(status, 200)
                self.assertTrue(headers.get('content-type', '').startswith('text/html'))
                self.assertIn(b'Quadrel Application. Version', body)
        links = {urllib.parse.urljoin(self.server.cgi_path, href).partition('#')[0]
                 for href in re.findall(r"href=['\"]([^'\"]+)['\"]", body.decode('latin-1'))}
        docs = [u for u in links if u.startswith('/pdf417/docs/')]
        self.assertIn('/pdf417/docs/index.html', docs)
        for url in docs:
            with self.subTest(url=url):
                status, headers, _ = self.server.request('GET', url)
                self.assertEqual(status, 200)
                self.assertTrue(headers.get('content-type', '').startswith('text/html'))

    def test_demo_page(self):
        status, _, body = self.server.request('GET', '/pdf417/')
        self.assertEqual(status, 200)
        self.assertIn(b'id="barcode"', body)

    def test_debug_error_page(self):
        for method, send in (('GET', self.get), ('POST', self.post)):
            with self.subTest(method=method):
                status, headers, body = send('debug=1&col=31')
                self.assertEqual(status, 200)
                self.assertTrue(headers.get('content-type', '').startswith('text/html'))
                self.assertEqual(body, (e2e.ERROR_PAGE % 'Error: Columns number should be from 1 to 30 '
                                        '(or 0-auto).').encode())

    def test_error_status_without_debug(self):
        for method, send in (('GET', self.get), ('POST', self.post)):
            with self.subTest(method=method):
                self.assertServerError(*send('col=0'), statuses=ERROR_STATUSES)

    def test_request_size_limit(self):
        for method, send in (('GET', self.get), ('POST', self.post)):
            with self.subTest('exactly 3600 bytes are served', method=method):
                status, headers, body = send(e2e.padded(3600))
                self.assertImage(status, headers, body)
                self.assertEqual(e2e.scan(body, self.tmp), b'limit')
            with self.subTest('3601 bytes are refused', method=method):
                self.assertServerError(*send(e2e.padded(3601)), statuses=ERROR_STATUSES)

    def test_the_program_is_run_never_sent(self):
        for path in (self.server.cgi_path, self.server.cgi_path + '?help=1'):
            with self.subTest(path=path):
                _, headers, body = self.server.request('GET', path)
                self.assertFalse(body.startswith(b'\x7fELF'))
                self.assertNotEqual(headers.get('content-type'), 'application/octet-stream')

    def test_100_concurrent_requests_all_answered(self):
        jobs = []
        for i in range(100):
            data = 'Request %d: %s' % (i, 'xyz' * (i % 13))
            jobs.append(('POST' if i % 2 else 'GET', form(data=data, col=str(2 + i % 7)), data.encode()))

        def fetch(job):
            method, query, _ = job
            return self.post(query) if method == 'POST' else self.get(query)

        with concurrent.futures.ThreadPoolExecutor(max_workers=100) as pool:
            answers = list(pool.map(fetch, jobs))
        for (method, query, _), answer in zip(jobs, answers):
            with self.subTest(method=method, query=query):
                self.assertImage(*answer)
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            decoded = list(pool.map(lambda i: e2e.scan(answers[i][2], self.tmp, 'c%d.png' % i),
                                    range(len(jobs))))
        for (method, query, expected), got in zip(jobs, decoded):
            with self.subTest(method=method, query=query):
                self.assertEqual(got, expected)


# Stands in for the program: each copy counts itself in while it runs and
# waits until the test lets it end, so the most that ran at once is seen.
PROBE = r'''#!/bin/sh
d=%(dir)s
count() {
    /usr/bin/flock "$d/lock" /bin/sh -c "n=\$((\$(cat '$d/running') $1)); echo \$n > '$d/running';
        [ \$n -gt \$(cat '$d/most') ] && echo \$n > '$d/most'; true"
}
count +1
while [ ! -e "$d/release" ]; do /bin/sleep 0.02; done
count -1
printf 'Content-Type: text/plain\r\n\r\nok\n'
'''


class ProgramBoundTest(e2e.TempDirTestCase):
    """The programs running at once never exceed the bound that the setup's
    configuration states, and requests over it wait their turn."""

    def test_programs_at_once_stay_within_the_bound(self):
        setup = e2e.SETUPS[SETUP](FILES)
        if setup.persistent:
            return self.check_persistent_processes(setup)
        bound = setup.program_bound()
        probe_dir = os.path.join(self.tmp, 'probe')
        os.mkdir(probe_dir)
        os.chmod(self.tmp, 0o755)
        os.chmod(probe_dir, 0o777)
        for name in ('lock', 'running', 'most'):
            path = os.path.join(probe_dir, name)
            with open(path, 'w') as f:
                f.write('0\n')
            os.chmod(path, 0o666)
        probe = os.path.join(self.tmp, 'probe.cgi')
        with open(probe, 'w') as f:
            f.write(PROBE % {'dir': probe_dir})
        os.chmod(probe, 0o755)

        def read(name):
            with open(os.path.join(probe_dir, name)) as f:
                return int(f.read().strip() or 0)

        requests = bound + 15
        with e2e.Server(BUILD, probe, setup=setup) as server:
            with concurrent.futures.ThreadPoolExecutor(max_workers=requests) as pool:
                futures = [pool.submit(server.request, 'GET', server.cgi_path, timeout=120)
                           for _ in range(requests)]
                try:
                    deadline = time.monotonic() + 60
                    while read('running') < bound and time.monotonic() < deadline:
                        time.sleep(0.05)
                    # Give requests beyond the bound every chance to start one more.
                    threading.Event().wait(1.0)
                    most = read('most')
                finally:
                    open(os.path.join(probe_dir, 'release'), 'w').close()
                answers = [f.result() for f in futures]
        self.assertEqual(most, bound)
        for status, _, body in answers:
            self.assertEqual((status, body), (200, b'ok\n'))

    def check_persistent_processes(self, setup):
        """FastCGI: the program's processes stay up for many requests; while
        more slow requests than the bound arrive at once, their number never
        exceeds it, and every request is answered."""
        bound = setup.program_bound()
        requests = bound + 15
        path = '?' + form(xdim=30, data='slow ' * 20)
        with e2e.Server(BUILD, FILES.program(CGI), setup=setup) as server:
            most = 0
            with concurrent.futures.ThreadPoolExecutor(max_workers=requests) as pool:
                futures = [pool.submit(server.request, 'GET', server.cgi_path + path, timeout=120)
                           for _ in range(requests)]
                while not all(f.done() for f in futures):
                    most = max(most, len(server.program_pids()))
                    time.sleep(0.01)
                answers = [f.result() for f in futures]
            most = max(most, len(server.program_pids()))
        self.assertGreaterEqual(most, 1)
        self.assertLessEqual(most, bound)
        for status, headers, body in answers:
            self.assertEqual((status, headers.get('content-type')), (200, 'image/png'))


if __name__ == '__main__':
    e2e.unittest.main()
