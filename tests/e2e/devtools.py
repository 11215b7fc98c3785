"""Headless chromium driven through the DevTools protocol over a pipe: the
browser reads NUL-terminated JSON messages on its fd 3 and writes its own on
fd 4. Standard library only."""

import fcntl
import json
import os
import queue
import shutil
import signal
import subprocess
import tempfile
import threading
import time


def find_chromium():
    """CHROMIUM from the environment, else chromium or chromium-browser on PATH."""
    candidate = os.environ.get('CHROMIUM')
    if candidate:
        return candidate if os.access(candidate, os.X_OK) else None
    for name in ('chromium', 'chromium-browser'):
        path = shutil.which(name)
        if path:
            return path
    return None


class DevToolsError(Exception):
    pass


def _high_fd(fd):
    """A duplicate of fd numbered 10 or more, so it cannot collide with 3 or 4."""
    high = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return high


class Browser:
    """One headless chromium with a private profile; close() always ends it."""

    def __init__(self, executable):
        self.profile = tempfile.mkdtemp(prefix='pdf417-chromium-')
        to_browser_r, to_browser_w = (_high_fd(fd) for fd in os.pipe())
        from_browser_r, from_browser_w = (_high_fd(fd) for fd in os.pipe())
        args = ['--headless', '--remote-debugging-pipe', '--disable-gpu', '--disable-quic',
                '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--user-data-dir=' + self.profile, '--window-size=1280,900']
        if os.geteuid() == 0:
            args.append('--no-sandbox')  # chromium's sandbox refuses to run as root
        # bash (dash only knows fds 0-9) puts the pipe ends on fds 3 and 4, where the
        # browser expects them, and execs it: the browser keeps this pid.
        script = 'exec "$0" "$@" 3<&%d 4>&%d %d<&- %d>&-' % (
            to_browser_r, from_browser_w, to_browser_r, from_browser_w)
        self.log = open(os.path.join(self.profile, 'chromium.log'), 'wb')
        self.proc = subprocess.Popen(['/bin/bash', '-c', script, executable] + args,
                                     pass_fds=(to_browser_r, from_browser_w),
                                     stdin=subprocess.DEVNULL, stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.out = to_browser_w
        self.inp = from_browser_r
        self.next_id = 0
        self.replies = {}
        self.events = queue.Queue()
        self.exceptions = []  # uncaught script errors of every page, for the tests to check
        self.lock = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        buffer = b''
        while True:
            try:
                chunk = os.read(self.inp, 1 << 16)
            except OSError:
                chunk = b''
            if not chunk:
                with self.lock:
                    self.replies[None] = 'closed'
                    self.lock.notify_all()
                return
            buffer += chunk
            while b'\0' in buffer:
                raw, buffer = buffer.split(b'\0', 1)
                message = json.loads(raw)
                if 'id' in message:
                    with self.lock:
                        self.replies[message['id']] = message
                        self.lock.notify_all()
                else:
                    if message.get('method') == 'Runtime.exceptionThrown':
                        self.exceptions.append(message['params']['exceptionDetails'])
                    self.events.put(message)

    def call(self, method, params=None, session=None, timeout=30):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        message = {'id': ident, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        data = json.dumps(message).encode() + b'\0'
        while data:
            data = data[os.write(self.out, data):]
        deadline = time.monotonic() + timeout
        with self.lock:
            while ident not in self.replies:
                if None in self.replies:
                    raise DevToolsError('chromium closed the pipe during ' + method)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise DevToolsError('no answer to %s within %d s' % (method, timeout))
                self.lock.wait(left)
            reply = self.replies.pop(ident)
        if 'error' in reply:
            raise DevToolsError('%s: %s' % (method, reply['error']))
        return reply.get('result', {})

    def wait_event(self, method, test=lambda params: True, timeout=30):
        """Parameters of the next event `method` for which test(params) holds; others are dropped."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise DevToolsError('no event %s within %d s' % (method, timeout))
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if event.get('method') == method and test(event.get('params', {})):
                return event['params']

    def open_page(self):
        """A new tab; returns a Page bound to its session."""
        target = self.call('Target.createTarget', {'url': 'about:blank'})['targetId']
        session = self.call('Target.attachToTarget', {'targetId': target, 'flatten': True})['sessionId']
        page = Page(self, session)
        page.call('Page.enable')
        page.call('Runtime.enable')
        return page

    def close(self):
        if self.proc.poll() is None:
            try:
                self.call('Browser.close', timeout=5)
            except (DevToolsError, OSError):
                pass
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        # The browser's helper processes share its process group.
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.proc.pid, sig)
            except ProcessLookupError:
                break
            time.sleep(0.5)
        self.proc.wait()
        for fd in (self.out, self.inp):
            try:
                os.close(fd)
            except OSError:
                pass
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def call(self, method, params=None, timeout=30):
        return self.browser.call(method, params, self.session, timeout)

    def evaluate(self, expression, timeout=30):
        """Value of a JavaScript expression (promises are awaited)."""
        result = self.call('Runtime.evaluate', {'expression': expression, 'returnByValue': True,
                                                'awaitPromise': True}, timeout)
        if 'exceptionDetails' in result:
            raise DevToolsError('script failed: %s' % json.dumps(result['exceptionDetails'])[:500])
        return result['result'].get('value')

    def wait_for(self, expression, timeout=30, what=None):
        """Polls until the expression is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError('timed out waiting for ' + (what or expression))
            time.sleep(0.1)

    def type_text(self, text):
        """Types text into the focused element as keystrokes would; a line feed is the Enter key."""
        for i, line in enumerate(text.split('\n')):
            if i > 0:
                for kind in ('keyDown', 'keyUp'):
                    self.call('Input.dispatchKeyEvent', {
                        'type': kind, 'key': 'Enter', 'code': 'Enter', 'windowsVirtualKeyCode': 13,
                        'nativeVirtualKeyCode': 13, **({'text': '\r'} if kind == 'keyDown' else {})})
            if line:
                self.call('Input.insertText', {'text': line})

    def navigate(self, url, timeout=30):
        self.call('Page.navigate', {'url': url})
        self.wait_for("document.readyState === 'complete' && location.href === %s" % json.dumps(url),
                      timeout, 'page load of ' + url)
