"""pdf417.cgi behind a real lighttpd, spoken to over real HTTP; every picture
is read back by the independent decoder."""

import concurrent.futures
import html
import os
import re
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

BUILD, CGI = e2e.parse_args()
CGI_PATH = '/cgi-bin/pdf417.cgi'

ERROR_PAGE = e2e.ERROR_PAGE


def form(**params):
    return urllib.parse.urlencode(params)


# (request parameters, bytes the symbol must carry, what the case covers)
SYMBOLS = [
    ({}, b'1234567', 'no parameters: the default data'),
    ({'data': 'Hello, World!'}, b'Hello, World!', 'mixed-case text with punctuation'),
    ({'data': '31415926535897932384626433832795028841971693993751'},
     b'31415926535897932384626433832795028841971693993751', 'long digit run: numeric compaction'),
    ({'data': 'a&b=c+d %x'}, b'a&b=c+d %x', 'form-encoded separators inside the value'),
    ({'data': '~~tilde ~X41~x62 ~N~R~T end'}, b'~tilde Ab \n\r\t end', 'escapes'),
    ({'data': '~XFF~X00~X80 binary'}, b'\xff\x00\x80 binary', 'bytes outside text, a NUL among them'),
    ({'data': 'Gr\u00fc\u00dfe \u2713'}, 'Gr\u00fc\u00dfe \u2713'.encode(), 'UTF-8 text: byte compaction'),
    ({'data': 'TEXT MODE 42', 'cmode': '1', 'ecl': '2'}, b'TEXT MODE 42', 'explicit text mode, level 2'),
    ({'data': '9876543210', 'cmode': '2'}, b'9876543210', 'explicit numeric mode'),
    ({'data': 'bytes!', 'cmode': '3', 'col': '5'}, b'bytes!', 'explicit byte mode, 5 columns'),
    ({'data': 'rotated', 'angle': '90', 'xdim': '3'}, b'rotated', 'turned by 90 degrees, module width 3'),
    ({'data': 'upside down', 'angle': '180', 'row': '10'}, b'upside down', 'turned by 180, 10 rows'),
    ({'data': 'colours', 'fcolor': '000080', 'bcolor': 'ffffe0'}, b'colours', 'dark blue on light yellow'),
    ({'data': 'big picture', 'w': '699', 'h': '699', 'col': '4'}, b'big picture', 'largest picture'),
    ({'data': 'compact symbol', 'cpdf': '1', 'xdim': '3'}, b'compact symbol', 'compact symbol'),
    ({'data': 'no quiet zone', 'quiet': '0'}, b'no quiet zone', 'quiet zones hidden'),
    ({'data': 'tall rows', 'y2x': '6.5', 'alignh': '0', 'alignv': '2'}, b'tall rows', 'ratio and alignment'),
]


class ServerTest(e2e.ServerTestCase):

    @classmethod
    def make_server(cls):
        return e2e.Server(BUILD, CGI)

    def test_get_and_post_answer_with_scannable_pictures(self):
        for params, expected, comment in SYMBOLS:
            query = form(**params)
            for method, send in (('GET', self.get), ('POST', self.post)):
                if method == 'POST' and not query:
                    continue  # a POST needs a body
                with self.subTest(comment, method=method, query=query):
                    status, headers, body = send(query)
                    self.assertImage(status, headers, body)
                    self.assertEqual(e2e.scan(body, self.tmp), expected)

    def test_post_bodies_as_servers_pass_them(self):
        def chunks(text):
            yield text[:7].encode()
            yield text[7:].encode()

        # (body, extra headers, bytes the symbol must carry or None for a refusal, comment)
        cases = [
            (chunks('data=sent in chunks'), {'Transfer-Encoding': 'chunked'}, b'sent in chunks',
             'chunked body: the server hands over its length'),
            (b'data=plain', {'Content-Type': 'text/plain'}, b'plain', 'the content type is not looked at'),
            (b'data=ab%00cd', {}, b'ab', 'an encoded NUL ends the value (lighttpd refuses it in a URL)'),
            (b'', {}, None, 'an empty body is refused'),
        ]
        for body, headers, expected, comment in cases:
            with self.subTest(comment):
                conn = e2e.http.client.HTTPConnection('127.0.0.1', self.server.port, timeout=60)
                try:
                    conn.request('POST', CGI_PATH, body=body, headers=headers,
                                 encode_chunked='Transfer-Encoding' in headers)
                    res = conn.getresponse()
                    status, content_type, data = res.status, res.getheader('Content-Type'), res.read()
                finally:
                    conn.close()
                if expected is None:
                    self.assertServerError(status, {'content-type': content_type}, data)
                else:
                    self.assertImage(status, {'content-type': content_type}, data)
                    self.assertEqual(e2e.scan(data, self.tmp), expected)

    def test_help_page(self):
        for method, send in (('GET', self.get), ('POST', self.post)):
            with self.subTest(method=method):
                status, headers, body = send('help=1&col=99')
                self.assertEqual(status, 200)
                self.assertTrue(headers.get('content-type', '').startswith('text/html'))
                page = body.decode('latin-1')
                self.assertTrue(page.startswith(
                    "<html><head><title>Quadrel application</title><STYLE type='text/css'>"), page[:200])
                self.assertTrue(page.startswith('<b>Quadrel Application. Version 1.2</b><br><br>\n',
                                                page.index('</head><body>\n') + 14), page[:400])
                self.assertTrue(page.endswith('</table></body></html>\n'), page[-200:])
                self.assertEqual(page.count("<tr bgcolor='#DFDFE5'>"), 1)
                rows = re.findall(r"<tr bgcolor='#F3F3F5'><td>([^<]*)</td>", page)
                self.assertEqual(rows, ['w', 'h', 'xdim', 'data', 'cmode', 'ecl', 'col', 'row', 'cpdf',
                                        'angle', 'quiet', 'alignh', 'alignv', 'bcolor', 'fcolor',
                                        'y2x', 'help', 'debug'])

    def test_help_page_links_to_docs_that_exist(self):
        _, _, body = self.get('help=1')
        links = [urllib.parse.urljoin(CGI_PATH, href)
                 for href in re.findall(r"href=['\"]([^'\"]+)['\"]", body.decode('latin-1'))]
        local = [u for u in links if u.startswith('/docs/')]
        self.assertIn('/docs/index.html', local)
        pages = {}
        for url in local:
            path, _, anchor = url.partition('#')
            with self.subTest(url=url):
                if path not in pages:
                    status, headers, page = self.server.request('GET', path)
                    self.assertEqual(status, 200)
                    self.assertTrue(headers.get('content-type', '').startswith('text/html'))
                    pages[path] = page.decode('utf-8')
                if anchor:
                    self.assertRegex(pages[path], r'id="%s"' % re.escape(anchor))

    def test_docs_examples_read_back_as_they_say(self):
        # <pre data-reads="TEXT">URL</pre>: the picture of URL must read as TEXT
        # marked as UTF-8.
        _, _, page = self.server.request('GET', '/docs/text.html')
        examples = re.findall(r'<pre data-reads="([^"]*)">([^<]*)</pre>', page.decode('utf-8'))
        self.assertGreaterEqual(len(examples), 2)
        for text, url in examples:
            with self.subTest(url=url):
                status, headers, body = self.server.request('GET', url)
                self.assertImage(status, headers, body)
                symbol = e2e.read_symbol(body, self.tmp)
                self.assertEqual(symbol['Bytes'].decode('utf-8'), html.unescape(text))
                self.assertTrue(symbol['BytesECI'][3:].startswith(b'\\000026'), symbol)

    def test_debug_error_pages_are_exact(self):
        # (request, message of the failing code, what the case covers)
        cases = [
            ('debug=&col=0', 'Error: Columns and rows cannot be null.', 'code 10; debug with an empty value'),
            ('debug=0&col=31', 'Error: Columns number should be from 1 to 30 (or 0-auto).', 'code 8'),
            ('debug=1&cmode=2&data=12ab', 'Error: Some of the characters cannot be encoded in the NUMERIC mode.',
             'code 6'),
            ('debug=1&col=1&row=3&data=' + 'x' * 200,
             'Error: The data cannot be encoded in these column and row numbers.', 'code 12'),
        ]
        for query, message, comment in cases:
            for method, send in (('GET', self.get), ('POST', self.post)):
                with self.subTest(comment, method=method):
                    status, headers, body = send(query)
                    self.assertEqual(status, 200)
                    self.assertTrue(headers.get('content-type', '').startswith('text/html'))
                    self.assertEqual(body, (ERROR_PAGE % message).encode())

    def test_failures_without_debug_are_server_errors(self):
        # (method, request, what the case covers)
        cases = [
            ('GET', 'col=0', 'encode failure: the program writes nothing'),
            ('POST', 'col=0', 'the same by POST'),
            ('GET', 'col=31&data=x', 'columns out of range'),
            ('GET', 'col=0&debug', 'a debug without "=" is not a parameter'),
            ('GET', 'w=10&h=10&data=too+small', 'picture too small for the symbol'),
            ('HEAD', 'data=x', 'a method the program refuses'),
        ]
        for method, query, comment in cases:
            with self.subTest(comment, method=method):
                if method == 'POST':
                    status, headers, body = self.post(query)
                else:
                    status, headers, body = self.server.request(method, CGI_PATH + '?' + query)
                self.assertServerError(status, headers, body)

    def test_hostile_requests_get_a_clear_answer(self):
        # (raw query, True when a picture is the answer, what the case covers)
        cases = [
            ('%', True, 'a lone percent sign'),
            ('data=%4', True, 'an escape cut short at the end'),
            ('&&&&=&=', True, 'separators only: every default'),
            ('w=-1&h=99999999999', True, 'sizes out of range are ignored'),
            ('data=~7999999~3~3', True, 'an ECI number beyond the table, ~3 not at the start'),
            ('bcolor=' + 'z' * 300, True, 'a colour of no hexadecimal digits is black'),
            ('xdim=99999999', False, 'a module width whose picture size overflows'),
            ('xdim=2000', False, 'a picture too large to be made'),
            ('y2x=1e308', False, 'a row height beyond any picture'),
            ('y2x=1e308&w=699', False, 'the same in a given picture'),
            ('col=-2147483649&data=x', False, 'a column count beyond 32 bits'),
            ('row=99999999999999999999', False, 'a row count beyond 64 bits'),
        ]
        for query, picture, comment in cases:
            with self.subTest(comment, query=query[:60]):
                status, headers, body = self.get(query)
                if picture:
                    self.assertImage(status, headers, body)
                else:
                    self.assertServerError(status, headers, body)
        status, headers, body = self.get('data=still+here')
        self.assertImage(status, headers, body)
        self.assertEqual(e2e.scan(body, self.tmp), b'still here')

    def test_request_size_limit(self):
        padded = e2e.padded
        exact = padded(3600)
        self.assertEqual(len(exact), 3600)
        for method, send in (('GET', self.get), ('POST', self.post)):
            with self.subTest('exactly 3600 bytes are served', method=method):
                status, headers, body = send(exact)
                self.assertImage(status, headers, body)
                self.assertEqual(e2e.scan(body, self.tmp), b'limit')
            with self.subTest('one byte over the limit: the program refuses', method=method):
                self.assertServerError(*send(padded(3601)))
            with self.subTest('far over the limit', method=method):
                # lighttpd may refuse so long a URL itself (431) before the program runs.
                status, headers, body = send(padded(20000))
                self.assertGreaterEqual(status, 400)
                self.assertNotEqual(headers.get('content-type'), 'image/png')
                self.assertFalse(body.startswith(e2e.PNG_SIGNATURE))
            with self.subTest('over the limit in debug mode', method=method):
                status, headers, body = send(padded(3601, 'debug=1&data=limit'))
                self.assertEqual(status, 200)
                self.assertEqual(body, (ERROR_PAGE % 'Error: Invalid data to encode.').encode())

    def test_static_pages(self):
        for path, marker in (('/', b'id="barcode"'), ('/demo.js', b'pdf417.cgi'),
                             ('/docs/', b'properties.html'), ('/docs/properties.html', b'id="Y2XRatio"')):
            with self.subTest(path=path):
                status, _, body = self.server.request('GET', path)
                self.assertEqual(status, 200)
                self.assertIn(marker, body)
        status, _, _ = self.server.request('GET', '/cgi-bin/lighttpd.conf')
        self.assertEqual(status, 404)

    def test_concurrent_requests_all_scan(self):
        count = 200
        jobs = []
        for i in range(count):
            data = 'Request %d of %d: %s' % (i, count, 'xyz' * (i % 17))
            params = {'data': data, 'col': str(2 + i % 9)}
            if i % 3 == 0:
                params['angle'] = str(90 * (i % 4))
            if i % 5 == 0:
                params['data'] = str(10 ** 20 + i * 7919)  # numeric run
            jobs.append(('POST' if i % 2 else 'GET', form(**params), params['data'].encode()))

        def fetch(job):
            method, query, _ = job
            return self.post(query) if method == 'POST' else self.get(query)

        with concurrent.futures.ThreadPoolExecutor(max_workers=50) as pool:
            answers = list(pool.map(fetch, jobs))
        for (method, query, _), (status, headers, body) in zip(jobs, answers):
            with self.subTest(method=method, query=query):
                self.assertImage(status, headers, body)

        def decode(i):
            return e2e.scan(answers[i][2], self.tmp, 'concurrent-%d.png' % i)

        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            decoded = list(pool.map(decode, range(count)))
        for (method, query, expected), got in zip(jobs, decoded):
            with self.subTest(method=method, query=query):
                self.assertEqual(got, expected)


class ServePortInUseTest(e2e.TempDirTestCase):
    """make serve (scripts/serve) on a port that is taken says so and fails,
    without first saying that it serves."""

    def test_port_in_use(self):
        import socket
        import subprocess
        for listening in (True, False):
            with self.subTest(listening=listening), socket.socket() as taken:
                taken.bind(('127.0.0.1', 0))
                if listening:
                    taken.listen()
                port = taken.getsockname()[1]
                env = dict(os.environ, PORT=str(port), SERVE_DIR=os.path.join(self.tmp, 'serve'))
                out = subprocess.run([os.path.join(e2e.REPO, 'scripts', 'serve'), BUILD], env=env,
                                     stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
                self.assertEqual(out.returncode, 1, out.stderr)
                self.assertEqual(out.stdout, '')
                self.assertIn('port %d on 127.0.0.1 is in use' % port, out.stderr)


if __name__ == '__main__':
    e2e.unittest.main()
