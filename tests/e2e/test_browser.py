"""The demo page in headless chromium, served by a real lighttpd: data typed
into the form must come back as a picture that the independent decoder reads
as that data. A screenshot is kept in BUILD/artifacts/."""

import base64
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
import e2e_support as e2e  # noqa: E402

BUILD, CGI = e2e.parse_args()
ARTIFACTS = os.path.join(BUILD, 'artifacts')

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
         document.getElementById('status').dataset.state === 'ready';
})()"""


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

    def open_demo(self):
        page = self.browser.open_page()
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
                page.evaluate("document.querySelector('input[name=method][value=%s]').click()" % method)
                self.set_field(page, 'data', data)
                query = page.evaluate("'data=' + encodeURIComponent(%s)" % json.dumps(data))
                self.wait_shown(page, query)

                src = page.evaluate("document.getElementById('barcode').src")
                url = page.evaluate("document.getElementById('request-url').value")
                endpoint = self.server.base + '/cgi-bin/pdf417.cgi'
                if method == 'GET':
                    self.assertEqual(src, endpoint + '?' + query)
                    self.assertEqual(url, src)
                else:
                    self.assertTrue(src.startswith('blob:'), src)
                    self.assertEqual(url, endpoint)
                    self.assertEqual(page.evaluate("document.getElementById('request-body').value"), query)

                picture = base64.b64decode(page.evaluate(READ_PICTURE))
                self.assertEqual(e2e.scan(picture, self.tmp, 'browser-%s.png' % method), expected)
                if method == 'GET':
                    self.screenshot(page, 'demo.png')

    def test_failure_shows_the_programs_message(self):
        page = self.open_demo()
        for method in ('GET', 'POST'):
            with self.subTest(method=method):
                page.evaluate("document.querySelector('input[name=method][value=%s]').click()" % method)
                self.set_field(page, 'col', '0')
                message = page.wait_for("""(() => {
                  const box = document.getElementById('error');
                  return !box.hidden && box.textContent;
                })()""", what='the error message')
                self.assertEqual(message, 'Error: Columns and rows cannot be null.')
                self.assertFalse(page.evaluate("document.getElementById('barcode').hasAttribute('src')"))
                if method == 'GET':
                    self.screenshot(page, 'demo-error.png')
                self.set_field(page, 'col', '3')
                self.wait_shown(page, 'data=1234567')
                self.assertTrue(page.evaluate("document.getElementById('error').hidden"))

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
        picture = base64.b64decode(page.evaluate(READ_PICTURE))
        self.assertEqual(e2e.scan(picture, self.tmp, 'browser-fields.png'), b'All fields 2026')

if __name__ == '__main__':
    e2e.unittest.main()
