"""The demo page in headless chromium, served by a real lighttpd: data typed
into the form must come back as a picture that the independent decoder reads
as that data. Screenshots are kept in BUILD/artifacts/."""

import base64
import json
import os
import re
import subprocess
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
import e2e_support as e2e  # noqa: E402

BUILD, CGI = e2e.parse_args()
ARTIFACTS = os.path.join(BUILD, 'artifacts')
UTF8_ECI = b'\\000026'  # how the decoder reports ECI 26 (UTF-8) in front of the data
NARROW = (400, 700)        # a phone's first screen, in CSS pixels

# The picture the page shows, as PNG bytes drawn from the img element itself.
READ_PICTURE = """(() => {
  const img = document.getElementById('barcode');
  const canvas = document.createElement('canvas');
  canvas.width = img.naturalWidth;
  canvas.height = img.naturalHeight;
  canvas.getContext('2d').drawImage(img, 0, 0);
  return canvas.toDataURL('image/png').split(',')[1];
})()"""

SHOWN = """(() => {
  const img = document.getElementById('barcode');
  return img.dataset.request === %s && img.complete && img.naturalWidth > 0 &&
         img.dataset.method === document.querySelector('input[name=method]:checked').value &&
         document.getElementById('status').dataset.state === 'ready';
})()"""

# Where an element is on the screen, and whether it is the one seen at its centre.
PLACE = """(() => {
  const el = document.getElementById(%s);
  const r = el.getBoundingClientRect();
  const seen = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  return {top: r.top, bottom: r.bottom, left: r.left, right: r.right,
          seen: seen === el || el.contains(seen), screen: [innerWidth, innerHeight]};
})()"""

# A GET request URL may not carry these: servers refuse control bytes.
CONTROL_IN_URL = re.compile(r'%(?:[01][0-9A-Fa-f]|7[Ff])')


def query_of(data, **params):
    """The request text the page builds: the data, then the other parameters."""
    pairs = [('data', data)] + list(params.items())
    return '&'.join(name + '=' + urllib.parse.quote(value, safe="-_.!~*'()") for name, value in pairs)


class DemoPageTest(e2e.TempDirTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.browser = None
        cls.server = e2e.Server(BUILD, CGI)
        try:
            cls.server.start()
            chromium = devtools.find_chromium()
            if chromium is None:
                raise AssertionError('chromium not found (PATH or CHROMIUM); scripts/bootstrap installs it')
            cls.browser = devtools.Browser(chromium)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            if cls.browser is not None:
                cls.browser.close()
        finally:
            cls.server.stop()
            super().tearDownClass()

    def tearDown(self):
        errors = [e.get('exception', {}).get('description', e.get('text')) for e in self.browser.exceptions]
        self.browser.exceptions.clear()
        self.assertEqual(errors, [], 'script errors on the page')

    @property
    def endpoint(self):
        return self.server.base + '/cgi-bin/pdf417.cgi'

    def open_demo(self, size=None):
        page = self.browser.open_page()
        if size is not None:
            page.call('Emulation.setDeviceMetricsOverride', {
                'width': size[0], 'height': size[1], 'deviceScaleFactor': 1, 'mobile': True})
        page.navigate(self.server.base + '/')
        self.wait_shown(page, 'data=1234567')
        return page

    def wait_shown(self, page, query):
        """Waits until the page shows the picture of `query`; fails with what it shows instead."""
        try:
            page.wait_for(SHOWN % json.dumps(query), what='the picture of ' + query)
        except devtools.DevToolsError as e:
            shown = page.evaluate("""[document.getElementById('request-url').value,
                document.getElementById('status').textContent, document.getElementById('error').textContent]""")
            self.fail('%s; the page shows: %s' % (e, shown))

    def set_field(self, page, field_id, value):
        page.evaluate("""(() => {
          const el = document.getElementById(%s);
          el.value = %s;
          el.dispatchEvent(new Event('input', {bubbles: true}));
          el.dispatchEvent(new Event('change', {bubbles: true}));
        })()""" % (json.dumps(field_id), json.dumps(value)))

    def choose_method(self, page, method):
        page.evaluate("document.querySelector('input[name=method][value=%s]').click()" % method)

    def value(self, page, field_id):
        return page.evaluate('document.getElementById(%s).value' % json.dumps(field_id))

    def shown_symbol(self, page, name):
        """The decoder's report of the picture the page shows."""
        picture = base64.b64decode(page.evaluate(READ_PICTURE))
        report = e2e.read_symbol(picture, self.tmp, name)
        self.assertIsNotNone(report, 'the decoder finds no symbol in the picture shown')
        return report

    def screenshot(self, page, name):
        os.makedirs(ARTIFACTS, exist_ok=True)
        shot = page.call('Page.captureScreenshot', {'format': 'png'})['data']
        with open(os.path.join(ARTIFACTS, name), 'wb') as f:
            f.write(base64.b64decode(shot))

    def test_typed_data_is_shown_as_a_scannable_picture(self):
        page = self.open_demo()
        # (request method, data typed into the form, bytes the symbol must carry)
        cases = [
            ('GET', 'Typed in the browser: 42 ~~ ok', b'Typed in the browser: 42 ~ ok'),
            ('POST', 'Posted & scanned = 100% + more', b'Posted & scanned = 100% + more'),
        ]
        for method, data, expected in cases:
            with self.subTest(method=method, data=data):
                self.choose_method(page, method)
                self.set_field(page, 'data', data)
                query = query_of(data)
                self.wait_shown(page, query)

                src = page.evaluate("document.getElementById('barcode').src")
                url = self.value(page, 'request-url')
                if method == 'GET':
                    self.assertEqual(src, self.endpoint + '?' + query)
                    self.assertEqual(url, src)
                else:
                    self.assertTrue(src.startswith('blob:'), src)
                    self.assertEqual(url, self.endpoint)
                    self.assertEqual(self.value(page, 'request-body'), query)

                self.assertEqual(self.shown_symbol(page, 'browser-%s.png' % method)['Bytes'], expected)
                if method == 'GET':
                    self.screenshot(page, 'demo.png')

    def test_typed_lines_scan_back_with_their_line_breaks(self):
        page = self.open_demo()
        page.evaluate("document.getElementById('data').select()")
        page.evaluate("document.getElementById('data').focus()")
        typed = 'First line\nSecond line ~ with a tilde\n~~ and ~N typed'
        page.type_text(typed)
        expected = b'First line\nSecond line ~ with a tilde\n~ and \n typed'
        # Enter gives ~N; the lone tilde goes as ~~ so that no escape can swallow
        # it; the typed escapes go as typed.
        sent = 'First line~NSecond line ~~ with a tilde~N~~ and ~N typed'
        self.wait_shown(page, query_of(sent))
        self.assertEqual(self.value(page, 'request-url'), self.endpoint + '?' + query_of(sent))
        self.assertEqual(self.shown_symbol(page, 'browser-lines.png')['Bytes'], expected)
        self.screenshot(page, 'demo-lines.png')

        # POST carries the line breaks as they are.
        self.choose_method(page, 'POST')
        self.wait_shown(page, query_of(typed))
        self.assertIn('%0A', self.value(page, 'request-body'))
        self.assertEqual(self.shown_symbol(page, 'browser-lines-post.png')['Bytes'], expected)

    def test_control_bytes_and_tildes_over_get(self):
        page = self.open_demo()
        # (data in the box, data the page sends, bytes the symbol must carry);
        # a textarea holds line breaks as line feeds, so a CR is typed as ~R.
        cases = [
            ('tab\there, typed ~R~N\nend', 'tab~There, typed ~R~N~Nend', b'tab\there, typed \r\n\nend'),
            ('bell \x07, escape \x1b, delete \x7f', 'bell ~X07, escape ~X1B, delete ~X7F',
             b'bell \x07, escape \x1b, delete \x7f'),
            ('tilde before a break ~\nnext', 'tilde before a break ~~~Nnext', b'tilde before a break ~\nnext'),
            ('broken hex ~X4\n and ~XG1', 'broken hex ~~X4~N and ~~XG1', b'broken hex ~X4\n and ~XG1'),
            ('short ECI ~70000\n12', 'short ECI ~~70000~N12', b'short ECI ~70000\n12'),
            ('a~3 is a tilde and a 3; ~x41~X42', 'a~~3 is a tilde and a 3; ~x41~X42',
             b'a~3 is a tilde and a 3; AB'),
            ('last tilde ~', 'last tilde ~~', b'last tilde ~'),
        ]
        for data, sent, expected in cases:
            with self.subTest(data=data):
                self.set_field(page, 'data', data)
                self.wait_shown(page, query_of(sent))
                self.assertNotRegex(self.value(page, 'request-url'), CONTROL_IN_URL)
                self.assertEqual(self.shown_symbol(page, 'browser-controls.png')['Bytes'], expected)

    def test_text_beyond_ascii_is_marked_as_utf8(self):
        page = self.open_demo()
        text = 'Привет, 日本語 €'
        # (method, data in the box, UTF-8 box ticked, data the page sends,
        #  data the decoder must report, with its ECI designators, what the page says)
        cases = [
            ('GET', text, True, '~7000026' + text, UTF8_ECI + text.encode(), 'added'),
            ('POST', text, True, '~7000026' + text, UTF8_ECI + text.encode(), 'added'),
            ('GET', text, False, text, text.encode(), 'off'),
            ('GET', 'plain ASCII', True, 'plain ASCII', b'plain ASCII', 'ascii'),
            ('GET', '~3Grüße', True, '~3~7000026Grüße', UTF8_ECI + 'Grüße'.encode(), 'added'),
            ('GET', '~7000026Grüße', True, '~7000026Grüße', UTF8_ECI + 'Grüße'.encode(), 'own'),
        ]
        for method, data, ticked, sent, reported, state in cases:
            with self.subTest(method=method, data=data, ticked=ticked):
                self.choose_method(page, method)
                if page.evaluate("document.getElementById('utf8').checked") != ticked:
                    page.evaluate("document.getElementById('utf8').click()")
                self.set_field(page, 'data', data)
                self.wait_shown(page, query_of(sent))
                self.assertEqual(page.evaluate("document.getElementById('utf8-state').dataset.eci"), state)
                symbol = self.shown_symbol(page, 'browser-eci.png')
                self.assertEqual(symbol['BytesECI'][3:], reported)  # after the symbology identifier
                self.assertEqual(symbol['HasECI'], reported.startswith(UTF8_ECI))
                self.assertEqual(symbol['ReaderInit'], data.startswith('~3'))
                if (method, ticked) == ('GET', True) and data == text:
                    self.assertEqual(symbol['Bytes'].decode('utf-8'), text)
                    self.screenshot(page, 'demo-utf8.png')

    def test_narrow_screen_keeps_the_preview_in_view(self):
        page = self.open_demo(NARROW)
        self.assertLessEqual(page.evaluate('document.documentElement.scrollWidth'), NARROW[0],
                             'the page scrolls sideways')
        picture = page.evaluate(PLACE % json.dumps('barcode'))
        data = page.evaluate(PLACE % json.dumps('data'))
        self.assertEqual(picture['screen'], list(NARROW))
        self.assertGreaterEqual(picture['top'], 0)
        self.assertLessEqual(picture['bottom'], NARROW[1], picture)
        self.assertLessEqual(picture['right'], NARROW[0], picture)
        self.assertTrue(picture['seen'], picture)
        self.assertLess(data['bottom'], NARROW[1], 'the data box is not on the first screen')
        self.assertTrue(data['seen'], data)
        self.screenshot(page, 'demo-narrow.png')

        # A field far down the form, focused, is scrolled to where it is seen
        # below the picture, which stays in view and shows the field's effect.
        for field_id, value in (('alignv', '2'), ('fcolor', '#000080')):
            with self.subTest(field=field_id):
                page.evaluate('document.getElementById(%s).focus()' % json.dumps(field_id))
                place = page.evaluate(PLACE % json.dumps(field_id))
                self.assertTrue(place['seen'], place)
                self.assertGreaterEqual(place['top'], 0, place)
                self.assertLessEqual(place['bottom'], NARROW[1], place)
                self.set_field(page, field_id, value)
        self.wait_shown(page, 'data=1234567&alignv=2&fcolor=000080')
        self.assertGreater(page.evaluate('scrollY'), 0)
        picture = page.evaluate(PLACE % json.dumps('barcode'))
        self.assertGreaterEqual(picture['top'], 0, picture)
        self.assertLessEqual(picture['bottom'], NARROW[1], picture)
        self.assertTrue(picture['seen'], picture)
        self.screenshot(page, 'demo-narrow-scrolled.png')

    def test_download_button_saves_the_png(self):
        page = self.open_demo()
        folder = os.path.join(self.tmp, 'downloads')
        os.makedirs(folder)
        self.browser.call('Browser.setDownloadBehavior',
                          {'behavior': 'allow', 'downloadPath': folder, 'eventsEnabled': True})
        # (method, data, data the page sends, file name the page gives the picture, bytes of the symbol)
        cases = [
            ('GET', 'Hello, World!\n~Nline 3', 'Hello, World!~N~Nline 3', 'pdf417-Hello-World-line-3.png',
             b'Hello, World!\n\nline 3'),
            ('POST', 'Grüße aus Köln', '~7000026Grüße aus Köln', 'pdf417-Grüße-aus-Köln.png',
             'Grüße aus Köln'.encode()),
        ]
        for method, data, sent, name, expected in cases:
            with self.subTest(method=method, data=data):
                self.choose_method(page, method)
                self.set_field(page, 'data', data)
                self.wait_shown(page, query_of(sent))
                page.evaluate("document.getElementById('download').click()")
                begun = self.browser.wait_event('Browser.downloadWillBegin')
                self.assertEqual(begun['suggestedFilename'], name)
                self.browser.wait_event('Browser.downloadProgress', lambda p: (
                    p['guid'] == begun['guid'] and p['state'] in ('completed', 'canceled')))
                with open(os.path.join(folder, name), 'rb') as f:
                    saved = f.read()
                self.assertTrue(saved.startswith(e2e.PNG_SIGNATURE))
                self.assertTrue(saved.endswith(b'IEND\xaeB`\x82'))
                self.assertEqual(e2e.scan(saved, self.tmp, 'downloaded.png'), expected)
                if method == 'POST':  # the very bytes the page shows
                    shown = page.evaluate("""fetch(document.getElementById('barcode').src)
                        .then((r) => r.arrayBuffer()).then((b) => btoa(String.fromCharCode(...new Uint8Array(b))))""")
                    self.assertEqual(saved, base64.b64decode(shown))

    def test_command_line_fetches_the_picture(self):
        page = self.open_demo()
        data = "It's \"quoted\" & $(not run)\nsecond line"
        for method in ('GET', 'POST'):
            with self.subTest(method=method):
                self.choose_method(page, method)
                self.set_field(page, 'data', data)
                self.wait_shown(page, query_of(data.replace('\n', '~N') if method == 'GET' else data))
                command = self.value(page, 'request-command')
                self.assertIn('-o barcode.png', command)
                folder = os.path.join(self.tmp, 'command-' + method)
                os.makedirs(folder)
                subprocess.run(['/bin/bash', '-c', command + ' --silent --show-error --fail'], cwd=folder,
                               check=True, timeout=60, stdin=subprocess.DEVNULL)
                with open(os.path.join(folder, 'barcode.png'), 'rb') as f:
                    self.assertEqual(e2e.scan(f.read(), self.tmp, 'command.png'), data.encode())
                self.set_field(page, 'data', '1234567')
                self.wait_shown(page, 'data=1234567')

    def test_failure_shows_the_programs_message(self):
        page = self.open_demo()
        for method in ('GET', 'POST'):
            with self.subTest(method=method):
                self.choose_method(page, method)
                self.set_field(page, 'col', '0')
                message = page.wait_for("""(() => {
                  const box = document.getElementById('error');
                  return !box.hidden && box.textContent;
                })()""", what='the error message')
                self.assertEqual(message, 'Error: Columns and rows cannot be null.')
                self.assertFalse(page.evaluate("document.getElementById('barcode').hasAttribute('src')"))
                self.assertTrue(page.evaluate("document.getElementById('download').disabled"))
                if method == 'GET':
                    self.screenshot(page, 'demo-error.png')
                self.set_field(page, 'col', '3')
                self.wait_shown(page, 'data=1234567')
                self.assertTrue(page.evaluate("document.getElementById('error').hidden"))

    def test_failure_hints_name_the_field_and_a_value_that_works(self):
        page = self.open_demo()
        long_text = 'hints for the common failures of the demo page ' * 6
        # (settings, the program's message, the fields of the hint, whether its
        #  values must be the smallest that work)
        cases = [
            ({'col': '0'}, 'Error: Columns and rows cannot be null.', ['col'], False),
            ({'data': long_text, 'col': '1'}, 'Error: Data to encode too large.', ['col'], True),
            ({'data': long_text, 'col': '0', 'row': '3'}, 'Error: Data to encode too large.', ['row'], True),
            ({'data': long_text, 'col': '4', 'row': '5'},
             'Error: The data cannot be encoded in these column and row numbers.', ['row'], True),
            ({'w': '90'}, 'Error: Columns number too large (or increase width/height).', ['w'], True),
            ({'w': '400', 'h': '30'}, 'Error: Rows number too large (or increase height/width).', ['h'], True),
            ({'w': '12', 'h': '40', 'angle': '90'},
             'Error: Columns number too large (or increase width/height).', ['h', 'w'], True),
        ]
        for settings, message, fields, smallest in cases:
            with self.subTest(settings=settings):
                page.navigate('about:blank')  # so that the next load cannot be mistaken for this one
                page.navigate(self.server.base + '/')
                self.wait_shown(page, 'data=1234567')
                for field_id, value in settings.items():
                    self.set_field(page, field_id, value)
                shown = page.wait_for("""(() => {
                  const fix = document.getElementById('fix');
                  return fix.dataset.state === 'found' && !fix.hidden &&
                         [document.getElementById('error').textContent, fix.textContent,
                          [...document.querySelectorAll('.to-change')].map((el) => el.id).sort()];
                })()""", what='the hint')
                self.assertEqual(shown[0], message)
                self.assertEqual(shown[2], fields)
                for field_id in fields:
                    self.assertRegex(shown[1], r'\b%s to \d+' % field_id)
                if settings == {'w': '90'}:
                    self.screenshot(page, 'demo-hint.png')

                page.evaluate("document.getElementById('apply-fix').click()")
                page.wait_for("document.getElementById('status').dataset.state === 'ready'", what='the picture')
                self.assertTrue(page.evaluate("document.getElementById('fix').hidden"))
                self.assertEqual(self.shown_symbol(page, 'browser-fixed.png')['Bytes'],
                                 settings.get('data', '1234567').encode())
                if smallest:  # one less than any of the hint's values fails again
                    url = urllib.parse.urlsplit(self.value(page, 'request-url'))
                    for field_id in fields:
                        params = dict(urllib.parse.parse_qsl(url.query), debug='1')
                        params[field_id] = str(int(params[field_id]) - 1)
                        _, headers, _ = self.server.request('GET', url.path + '?' + urllib.parse.urlencode(params))
                        self.assertTrue(headers['content-type'].startswith('text/html'), (field_id, params))

    def test_every_field_reaches_the_request(self):
        page = self.open_demo()
        # (field, value typed or chosen)
        settings = [('data', 'All fields 2026'), ('w', '450'), ('h', '300'), ('xdim', '5'),
                    ('cmode', '1'), ('ecl', '4'), ('col', '4'), ('row', '12'), ('angle', '270'),
                    ('alignh', '2'), ('alignv', '0'), ('bcolor', '#fffff0'), ('fcolor', '#000080'),
                    ('y2x', '3.5')]
        for field, value in settings:
            self.set_field(page, field, value)
        page.evaluate("document.getElementById('cpdf').click(); document.getElementById('quiet').click()")
        # xdim is left out: with a picture size it would be ignored.
        query = ('data=All%20fields%202026&w=450&h=300&cmode=1&ecl=4&col=4&row=12&cpdf=1&angle=270'
                 '&quiet=0&alignh=2&alignv=0&bcolor=fffff0&fcolor=000080&y2x=3.5')
        self.wait_shown(page, query)
        size = page.evaluate("[document.getElementById('barcode').naturalWidth,"
                             " document.getElementById('barcode').naturalHeight]")
        self.assertEqual(size, [450, 300])
        self.assertEqual(self.shown_symbol(page, 'browser-fields.png')['Bytes'], b'All fields 2026')

    def test_favicon(self):
        page = self.open_demo()
        href = page.evaluate("document.querySelector('link[rel=icon]').href")
        status, headers, body = self.server.request('GET', urllib.parse.urlsplit(href).path)
        self.assertEqual(status, 200)
        self.assertEqual(headers.get('content-type'), 'image/svg+xml')
        self.assertIn(b'<svg', body)


if __name__ == '__main__':
    e2e.unittest.main()
