"""pdf417.cgi as a persistent FastCGI program.

Under lighttpd's mod_fastcgi on a free loopback port: a long mixed sequence
whose every answer equals a fresh CGI run of the same request (time stamp
aside) and scans where it is a picture, failures as error statuses with an
empty body and one logged line each, 200 concurrent requests, a worker
killed under load, clients that go away. Spoken to directly on a socket of
its own, as a process manager would: what a web server cannot send (a short
body, input left on a kept connection), SIGTERM during a request, memory
exhausted inside one request.

    python3 test_fastcgi.py BUILD_DIR CGI_BINARY ALLOC_FAULT_CGI [unittest args]
"""

import concurrent.futures
import os
import random
import re
import resource
import signal
import socket
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'e2e'))
sys.path.insert(0, HERE)
import e2e_support as e2e  # noqa: E402
import fastcgi_support as fcgi  # noqa: E402

ALLOC_FAULT_CGI = os.path.abspath(sys.argv.pop(3)) if len(sys.argv) > 3 else None
BUILD, CGI = e2e.parse_args()
CGI_PATH = '/cgi-bin/pdf417.cgi'
PROCS = 3
# A process's connections at most (FcgiConnections::kMaxConnections).
MAX_CONNECTIONS = 256


def expected_http(method, text):
    """What the HTTP answer must be, from a fresh CGI run: (status, content type, body, code)."""
    body = text.encode('latin-1') if method == 'POST' else b''
    status, out = fcgi.run_cgi(CGI, method, '' if method == 'POST' else text, body)
    headers, payload = fcgi.split_response(out)
    if not headers:
        return 500, None, b'', status
    content_type = headers[0].partition(': ')[2]
    return 200, content_type, b'' if method == 'HEAD' else payload, status


def logged_codes(server):
    with open(os.path.join(server.dir, 'serve', 'error.log'), errors='replace') as f:
        return [int(c) for c in re.findall(r'request failed with code (\d+):', f.read())]


def workers(server):
    """Process ids of the program's processes that lighttpd started."""
    return server.program_pids()


class ServerTestCase(e2e.ServerTestCase):
    """A lighttpd with its FastCGI processes, all of them up before the tests."""

    @classmethod
    def make_server(cls):
        os.environ['MODE'] = 'fastcgi'
        os.environ['PROCS'] = str(PROCS)
        return e2e.Server(BUILD, CGI)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        deadline = time.monotonic() + 30
        while len(workers(cls.server)) < PROCS and time.monotonic() < deadline:
            time.sleep(0.05)


class LighttpdFastCgiTest(ServerTestCase):

    def send(self, method, text):
        if method == 'POST':
            return self.server.request('POST', CGI_PATH, body=text.encode('latin-1'))
        return self.server.request(method, CGI_PATH + ('?' + text if text else ''))

    def test_mixed_sequence_answers_as_cgi_does(self):
        expected = {i: expected_http(m, t) for i, (m, t, _, _) in enumerate(fcgi.MIXED_REQUESTS)}
        # Three rounds in a shuffled order: whatever one request leaves behind
        # would show in the answer to another.
        order = [i for _ in range(3) for i in range(len(fcgi.MIXED_REQUESTS))]
        random.Random(12).shuffle(order)
        codes_before = logged_codes(self.server)
        failed_codes, scanned = [], set()
        for i in order:
            method, text, symbol, comment = fcgi.MIXED_REQUESTS[i]
            want_status, want_type, want_body, code = expected[i]
            with self.subTest(comment, method=method):
                status, headers, body = self.send(method, text)
                self.assertEqual(status, want_status, body[:200])
                self.assertEqual(headers.get('content-type'), want_type)
                self.assertEqual(fcgi.without_time(body), fcgi.without_time(want_body))
                if symbol is not None and i not in scanned:
                    self.assertEqual(e2e.scan(body, self.tmp), symbol)
                    scanned.add(i)
            if code != 0:
                failed_codes.append(code)
        # Every failure, with or without debug, leaves one line naming its code.
        self.assertEqual(logged_codes(self.server)[len(codes_before):], failed_codes)
        self.assertEqual(len(workers(self.server)), PROCS)

    def test_200_concurrent_requests_all_answered(self):
        jobs = []
        for i in range(200):
            data = 'Concurrent %d %s' % (i, 'ab' * (i % 13))
            jobs.append(('POST' if i % 2 else 'GET', fcgi.form(data=data, col=2 + i % 7, angle=90 * (i % 4)),
                         data.encode()))
        with concurrent.futures.ThreadPoolExecutor(max_workers=50) as pool:
            answers = list(pool.map(lambda job: self.send(*job[:2]), jobs))
        for i, ((method, text, data), (status, headers, body)) in enumerate(zip(jobs, answers)):
            with self.subTest(method=method, text=text):
                self.assertEqual(status, 200)
                self.assertEqual(headers.get('content-type'), 'image/png')
                self.assertEqual(fcgi.without_time(body), fcgi.without_time(expected_http(method, text)[2]))
                if i % 25 == 0:
                    self.assertEqual(e2e.scan(body, self.tmp), data)


class DisturbedServerTest(ServerTestCase):
    """A server of its own: what happens here must not reach the other tests' logs."""

    def send(self, method, text):
        return self.server.request(method, CGI_PATH + ('?' + text if text else ''))

    def test_clients_that_go_away_cost_only_their_own_request(self):
        before = workers(self.server)
        request = ('GET %s?xdim=40&data=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n'
                   % (CGI_PATH, 'gone' * 50)).encode()
        for _ in range(10):
            with socket.create_connection(('127.0.0.1', self.server.port), timeout=30) as conn:
                conn.sendall(request)
                conn.recv(100)  # the first bytes of the answer, then away
        for _ in range(10):
            with socket.create_connection(('127.0.0.1', self.server.port), timeout=30) as conn:
                conn.sendall(request)  # away before any answer
        status, _, body = self.send('GET', 'data=still+here')
        self.assertEqual(status, 200)
        self.assertEqual(e2e.scan(body, self.tmp), b'still here')
        self.assertEqual(workers(self.server), before)

    def test_a_killed_worker_is_replaced_and_no_answer_is_lost_after_it(self):
        server = self.server
        text = fcgi.form(data='under load', col=4)
        want = fcgi.without_time(expected_http('GET', text)[2])
        results = []  # (started after the replacement, answer right)
        replaced = threading.Event()
        stop = threading.Event()

        def load():
            while not stop.is_set():
                after = replaced.is_set()
                try:
                    status, _, body = server.request('GET', CGI_PATH + '?' + text, timeout=30)
                    right = status == 200 and fcgi.without_time(body) == want
                except OSError:
                    right = False
                results.append((after, right))

        threads = [threading.Thread(target=load) for _ in range(8)]
        for t in threads:
            t.start()
        try:
            deadline = time.monotonic() + 120
            while len(results) < 200 and time.monotonic() < deadline:
                time.sleep(0.01)
            before = workers(server)
            victim = before[len(before) // 2]
            os.kill(victim, signal.SIGKILL)
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                now = workers(server)
                if victim not in now and len(now) == PROCS:
                    break
                time.sleep(0.05)
            replaced.set()
            count = len(results)
            deadline = time.monotonic() + 120
            while len(results) < count + 500 and time.monotonic() < deadline:
                time.sleep(0.01)
        finally:
            stop.set()
            for t in threads:
                t.join()
        now = workers(server)
        self.assertNotIn(victim, now)
        self.assertEqual(len(now), PROCS)
        after = [right for was_after, right in results if was_after]
        self.assertGreaterEqual(len(after), 500)
        self.assertTrue(all(after), '%d of %d answers after the replacement wrong'
                        % (after.count(False), len(after)))


class DirectFastCgiTest(e2e.TempDirTestCase):
    """The program on a listening socket of its own, spoken to record by record."""

    def assertAnswersAsCgi(self, answer, method, query='', body=b'', program=CGI, preexec_fn=None):
        status, out = fcgi.run_cgi(program, method, query, body, preexec_fn)
        self.assertEqual(answer.app_status, status)
        if out:
            self.assertEqual(fcgi.without_time(answer.stdout.partition(b'\n\n')[2]),
                             fcgi.without_time(out.partition(b'\n\n')[2]))
            self.assertEqual(answer.stdout.partition(b'\n\n')[0], out.partition(b'\n\n')[0])
        else:
            self.assertEqual(answer.stdout, b'Status: 500 Internal Server Error\n\n')
        if status != 0:
            self.assertRegex(answer.stderr.decode(),
                             r'^pdf417\.cgi: request failed with code %d: Error: [^\n]*\n$' % status)
        else:
            self.assertEqual(answer.stderr, b'')
        return status

    def test_a_body_shorter_than_its_length_is_refused(self):
        with fcgi.Worker(CGI) as worker:
            params = dict(fcgi.cgi_params('POST'), CONTENT_LENGTH='100')
            answer = worker.ask(params, b'data=short')
            self.assertEqual(answer.app_status, 1)
            self.assertEqual(answer.stdout, b'Status: 500 Internal Server Error\n\n')
            self.assertEqual(fcgi.run_cgi_env(CGI, {'REQUEST_METHOD': 'POST', 'CONTENT_LENGTH': '100'},
                                              b'data=short'), (1, b''))
            self.assertAnswersAsCgi(worker.ask(fcgi.cgi_params('GET', 'data=next')), 'GET', 'data=next')

    def test_sigterm_ends_the_process_after_the_request_in_progress(self):
        with fcgi.Worker(CGI) as worker:
            body = b'data=finished+after+SIGTERM&w=600&h=400'
            conn = worker.connect()
            with conn:
                everything = fcgi.request_bytes(fcgi.cgi_params('POST', '', body), body)
                # All but the last part of the body: the process is inside the request.
                cut = everything.index(body) + 10
                conn.sendall(everything[:cut])
                self.assertTrue(worker.wait_for_connection(worker.proc))
                worker.proc.send_signal(signal.SIGTERM)
                conn.sendall(everything[cut:])
                answer = fcgi.read_answer(conn)
            self.assertAnswersAsCgi(answer, 'POST', '', body)
            self.assertEqual(e2e.scan(answer.stdout.partition(b'\n\n')[2], self.tmp),
                             b'finished after SIGTERM')
            self.assertEqual(worker.proc.wait(timeout=60), 0)
            self.assertEqual(worker.stderr_text(), '')

    def test_sigterm_while_waiting_ends_the_process_at_once(self):
        with fcgi.Worker(CGI, count=2) as worker:
            self.assertAnswersAsCgi(worker.ask(fcgi.cgi_params('GET', '')), 'GET')
            worker.wait_ready()
            self.assertEqual(worker.stop(), [0, 0])

    def test_a_client_gone_mid_response_costs_only_its_request(self):
        with fcgi.Worker(CGI) as worker:
            for query in ('xdim=40', 'help=1', 'xdim=30&angle=90'):
                conn = worker.connect()
                conn.sendall(fcgi.request_bytes(fcgi.cgi_params('GET', query)))
                conn.close()
            self.assertAnswersAsCgi(worker.ask(fcgi.cgi_params('GET', 'data=after')), 'GET', 'data=after')
            self.assertIsNone(worker.proc.poll())

    def test_a_kept_connection_serves_request_after_request(self):
        with fcgi.Worker(CGI) as worker, worker.connect() as conn:
            # A GET with a body the program never reads: it must not be taken
            # for the start of the next request.
            for request_id, query in ((1, 'data=first'), (2, 'col=0'), (3, 'data=third')):
                conn.sendall(fcgi.request_bytes(fcgi.cgi_params('GET', query), b'left over' * 1000,
                                                keep=True, request_id=request_id))
                self.assertAnswersAsCgi(fcgi.read_answer(conn, request_id), 'GET', query)

    def test_more_kept_connections_than_processes_are_all_served(self):
        # Two processes, six connections kept open, requests on them in turn
        # and in a jumbled order: no connection waits on a process that sits
        # on another, idle one. One closed by the server frees its place.
        queries = ['data=kept+%d' % i for i in range(6)]
        with fcgi.Worker(CGI, count=2) as worker:
            conns = [worker.connect(timeout=60) for _ in queries]
            try:
                order = list(range(len(conns))) * 3
                random.Random(7).shuffle(order)
                for request_id, i in enumerate(list(range(len(conns))) + order, start=1):
                    conns[i].sendall(fcgi.request_bytes(fcgi.cgi_params('GET', queries[i]), keep=True,
                                                        request_id=request_id))
                    self.assertAnswersAsCgi(fcgi.read_answer(conns[i], request_id), 'GET', queries[i])
                conns.pop(0).close()
                self.assertAnswersAsCgi(worker.ask(fcgi.cgi_params('GET', 'data=new')), 'GET', 'data=new')
            finally:
                for conn in conns:
                    conn.close()
            worker.wait_ready()
            self.assertEqual(worker.stop(), [0, 0])

    def test_a_process_holding_its_most_connections_leaves_new_ones_until_one_closes(self):
        with fcgi.Worker(CGI) as worker:
            conns = []
            try:
                for request_id in range(1, MAX_CONNECTIONS + 1):
                    conns.append(worker.connect(timeout=60))
                    conns[-1].sendall(fcgi.request_bytes(fcgi.cgi_params('GET', 'help=1'), keep=True,
                                                         request_id=request_id))
                    self.assertEqual(fcgi.read_answer(conns[-1], request_id).app_status, 0)
                # One more: left in the socket's queue, taken once a place is free.
                with worker.connect(timeout=60) as late:
                    late.sendall(fcgi.request_bytes(fcgi.cgi_params('GET', 'data=late')))
                    conns.pop().close()
                    self.assertAnswersAsCgi(fcgi.read_answer(late), 'GET', 'data=late')
                conns[0].sendall(fcgi.request_bytes(fcgi.cgi_params('GET', 'data=first'), keep=True))
                self.assertAnswersAsCgi(fcgi.read_answer(conns[0]), 'GET', 'data=first')
            finally:
                for conn in conns:
                    conn.close()

    def test_sigterm_under_unbroken_load_ends_the_process_after_the_request_in_progress(self):
        # Requests keep coming on eight kept connections, some always waiting:
        # the stop must not wait for a pause that never comes.
        with fcgi.Worker(CGI) as worker:
            answered = [0] * 8
            errors = []

            def client(n):
                try:
                    with worker.connect(timeout=60) as conn:
                        deadline = time.monotonic() + 60
                        while time.monotonic() < deadline:
                            conn.sendall(fcgi.request_bytes(fcgi.cgi_params('GET', 'data=busy'), keep=True))
                            answer = fcgi.read_answer(conn)
                            if answer.app_status is None:
                                return  # the process closed the connection
                            if answer.app_status != 0:
                                errors.append(answer.app_status)
                            answered[n] += 1
                        errors.append('still answering after SIGTERM')
                except OSError:
                    pass  # the connection ended under a request in flight

            threads = [threading.Thread(target=client, args=(n,)) for n in range(8)]
            for t in threads:
                t.start()
            deadline = time.monotonic() + 60
            while min(answered) < 20 and time.monotonic() < deadline:
                time.sleep(0.01)
            worker.proc.send_signal(signal.SIGTERM)
            self.assertEqual(worker.proc.wait(timeout=120), 0)
            for t in threads:
                t.join()
            self.assertEqual(errors, [])
            self.assertEqual(worker.stderr_text(), '')

    def test_a_connection_not_kept_is_closed_by_the_process_once_answered(self):
        # The process reads the input to its end and closes at once, rather
        # than shutting its side down and waiting for the server to close:
        # a byte sent after the end of the answer finds no one.
        cases = [('GET', 'data=closed', b''), ('GET', 'data=body+unread', b'left over' * 1000),
                 ('POST', '', b'data=posted'), ('POST', '', fcgi.padded(5000, 'data=over').encode()),
                 ('GET', 'col=0', b'')]
        with fcgi.Worker(CGI) as worker:
            for method, query, body in cases:
                with self.subTest(method=method, query=query, body=len(body)), worker.connect() as conn:
                    conn.sendall(fcgi.request_bytes(fcgi.cgi_params(method, query, body), body))
                    self.assertAnswersAsCgi(fcgi.read_answer(conn), method, query, body)
                    self.assertEqual(conn.recv(1), b'')
                    with self.assertRaises(BrokenPipeError):
                        conn.sendall(b'x')
            self.assertIsNone(worker.proc.poll())

    def test_exhausted_memory_answers_that_request_and_the_process_goes_on(self):
        # A raster beyond what the address space allows: 28, as in CGI.
        limit = 24 << 20

        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

        cases = [('GET', 'xdim=61', b''), ('GET', 'xdim=61&debug=1', b''), ('GET', 'data=fits', b'')]
        with fcgi.Worker(CGI, preexec_fn=limited) as worker:
            for method, query, body in cases * 2:
                with self.subTest(query=query):
                    answer = worker.ask(fcgi.cgi_params(method, query, body), body)
                    status = self.assertAnswersAsCgi(answer, method, query, body, CGI, limited)
                    self.assertEqual(status, 28 if 'xdim' in query else 0)
            self.assertIsNone(worker.proc.poll())

    @e2e.unittest.skipIf(ALLOC_FAULT_CGI is None, 'no ALLOC_FAULT_CGI given')
    def test_an_allocation_that_throws_answers_27(self):
        # Every allocation above 48 KiB fails in this build of the program:
        # the chunk of a long POST body throws (27), a 699 x 699 raster is
        # refused (28), the default picture still fits.
        long_body = fcgi.padded(100000, 'data=long').encode()
        cases = [('POST', '', long_body, 27), ('GET', 'w=699&h=699&debug=1', b'', 28),
                 ('GET', '', b'', 0), ('POST', '', long_body + b'&debug=1', 27)]
        with fcgi.Worker(ALLOC_FAULT_CGI) as worker:
            for method, query, body, code in cases * 2:
                with self.subTest(method=method, query=query, code=code):
                    answer = worker.ask(fcgi.cgi_params(method, query, body), body)
                    self.assertEqual(self.assertAnswersAsCgi(answer, method, query, body, ALLOC_FAULT_CGI), code)
            self.assertIsNone(worker.proc.poll())

    def test_a_connected_socket_on_stdin_is_cgi(self):
        # Only a listening socket means FastCGI; a server may hand a CGI
        # program its body on a connected socket.
        body = b'data=socket+stdin'
        left, right = socket.socketpair()
        with left, right:
            left.sendall(body)
            left.shutdown(socket.SHUT_WR)
            out = fcgi.subprocess.run([CGI], stdin=right, capture_output=True, timeout=60,
                                      env={'REQUEST_METHOD': 'POST', 'CONTENT_LENGTH': str(len(body))})
        self.assertEqual(out.returncode, 0)
        self.assertEqual(e2e.scan(out.stdout.partition(b'\n\n')[2], self.tmp), b'socket stdin')


if __name__ == '__main__':
    e2e.unittest.main()
