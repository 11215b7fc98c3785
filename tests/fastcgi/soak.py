"""A long mixed run through the real FastCGI loop: 10,000 requests (the mixed
sequence of the FastCGI tests, plus short bodies that only a direct client
can send) from three client threads to two processes of the program on one
socket; every answer must equal a fresh CGI run of the same request (time
stamp aside). Then SIGTERM: both processes must end with status 0 and
nothing on their standard error, which in the sanitizer build means no
report of the address, undefined-behaviour or leak sanitizer.

    python3 soak.py CGI_BINARY [REQUESTS]
"""

import os
import signal
import random
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fastcgi_support as fcgi  # noqa: E402

DEADLINE_SECONDS = 600  # far above what the run needs, even with the sanitizers


def main():
    # A stop from outside still removes the process and its socket folder.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    if len(sys.argv) not in (2, 3):
        sys.exit('usage: soak.py CGI_BINARY [REQUESTS]')
    program = os.path.abspath(sys.argv[1])
    total = int(sys.argv[2]) if len(sys.argv) == 3 else 10000

    # (params, body): what the server sends; its CGI twin gives the answer.
    cases = []
    for method, text, _, _ in fcgi.MIXED_REQUESTS:
        body = text.encode('latin-1') if method == 'POST' else b''
        cases.append((fcgi.cgi_params(method, '' if method == 'POST' else text, body), body))
    for declared, sent in (('100', b'data=short'), ('4000', b'data=' + b'x' * 3000), ('1', b'')):
        params = dict(fcgi.cgi_params('POST'), CONTENT_LENGTH=declared)
        cases.append((params, sent))
    expected = []
    for params, body in cases:
        env = {k: params[k] for k in ('REQUEST_METHOD', 'QUERY_STRING', 'CONTENT_LENGTH') if k in params}
        status, out = fcgi.run_cgi_env(program, env, body)
        stdout = fcgi.without_time(out) if out else b'Status: 500 Internal Server Error\n\n'
        expected.append((status, stdout))

    order = [random.Random(2024).randrange(len(cases)) for _ in range(total)]
    failures = []
    done = [0]
    lock = threading.Lock()
    start = time.monotonic()

    with fcgi.Worker(program, count=2, env=dict(os.environ)) as worker:
        def client(share):
            for i in share:
                if time.monotonic() - start > DEADLINE_SECONDS:
                    failures.append('deadline of %d s passed' % DEADLINE_SECONDS)
                    return
                params, body = cases[i]
                try:
                    answer = worker.ask(params, body)
                    got = (answer.app_status, fcgi.without_time(answer.stdout))
                except OSError as e:
                    got = ('no answer: %s' % e, b'')
                if got != expected[i]:
                    failures.append('case %d (%s...): status %r, %d bytes; expected %r, %d bytes'
                                    % (i, str(params)[:80], got[0], len(got[1]),
                                       expected[i][0], len(expected[i][1])))
                with lock:
                    done[0] += 1

        threads = [threading.Thread(target=client, args=(order[k::3],), daemon=True) for k in range(3)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        statuses = worker.stop(timeout=120)
        stderr = worker.stderr_text()

    elapsed = time.monotonic() - start
    print('%d requests of %d kinds answered in %.0f s by 2 processes; exit statuses %s'
          % (done[0], len(cases), elapsed, statuses))
    ok = True
    if failures:
        ok = False
        print('%d wrong answers, the first:\n  %s' % (len(failures), '\n  '.join(failures[:10])))
    if statuses != [0, 0]:
        ok = False
        print('the processes did not end with status 0 after SIGTERM')
    if stderr.strip():
        ok = False
        print('standard error of the processes:\n' + stderr[:20000])
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
