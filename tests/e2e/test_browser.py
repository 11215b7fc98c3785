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
        page.wait_for(SHOWN % json.dumps('data=1234567'), what='the first picture')
        return page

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
                page.wait_for(SHOWN % json.dumps(query), what='the picture of ' + data)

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
        self.set_field(page, 'col', '0')
        message = page.wait_for("""(() => {
          const box = document.getElementById('error');
          return !box.hidden && box.textContent;
        })()""", what='the error message')
        self.assertEqual(message, 'Error: Columns and rows cannot be null.')
        self.assertFalse(page.evaluate("document.getElementById('barcode').hasAttribute('src')"))
        self.screenshot(page, 'demo-error.png')


if __name__ == '__main__':
    e2e.unittest.main()
