"""Shared pieces of the end-to-end tests: real web servers serving the program,
an HTTP helper and the independent decoder.

A server setup is one way of serving the program (see SETUPS): lighttpd from
the configuration that scripts/serve generates, or Apache, lighttpd or nginx
from the configuration files of conf/ that the README shows and the package
installs. Those files are included as they are, by their own path; the paths
they name that a real install provides are mapped to the test's temp folder
in a mount namespace of the server's own (see Mounts), so nothing outside it
changes. Adding a setup is a subclass of Setup with its main configuration
and the processes it starts.

Every test program is started as  python3 TEST.py BUILD_DIR CGI_BINARY [unittest args].
"""

import atexit
import copy
import hashlib
import http.client
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
ZXING = '/usr/bin/ZXingReader'
PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'

# Where a Debian install puts the program and the demo page with its docs:
# the paths that the files of conf/ name.
CGI_DIR = '/usr/lib/cgi-bin'
WWW_DIR = '/usr/share/pdf417/www'
# The user Debian's servers run programs as, when started by root.
SERVER_USER = 'www-data'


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


class ShippedFiles:
    """The configuration files, the program and the www folder to serve:
    the repository's, or an unpacked package's (root = the scratch folder)."""

    def __init__(self, root=None):
        self.root = root
        if root is None:
            self.conf = {
                'apache2': os.path.join(REPO, 'conf', 'apache2', 'pdf417.conf'),
                'lighttpd': os.path.join(REPO, 'conf', 'lighttpd', '10-pdf417.conf'),
                'nginx': os.path.join(REPO, 'conf', 'nginx', 'pdf417.conf'),
                'fcgiwrap': os.path.join(REPO, 'conf', 'fcgiwrap', 'pdf417.conf'),
                'apache2-fcgid': os.path.join(REPO, 'conf', 'apache2', 'pdf417-fcgid.conf'),
                'lighttpd-fastcgi': os.path.join(REPO, 'conf', 'lighttpd', '10-pdf417-fastcgi.conf'),
                'nginx-fastcgi': os.path.join(REPO, 'conf', 'nginx', 'pdf417-fastcgi.conf'),
                'spawn-fcgi': os.path.join(REPO, 'conf', 'nginx', 'pdf417-fastcgi.service'),
            }
            self.www = os.path.join(REPO, 'www')
        else:
            self.conf = {
                'apache2': os.path.join(root, 'etc/apache2/conf-available/pdf417.conf'),
                'lighttpd': os.path.join(root, 'etc/lighttpd/conf-available/10-pdf417.conf'),
                'nginx': os.path.join(root, 'etc/nginx/snippets/pdf417.conf'),
                'fcgiwrap': self.first_of(root, [
                    'etc/systemd/system/fcgiwrap.service.d/pdf417.conf',
                    'lib/systemd/system/fcgiwrap.service.d/pdf417.conf',
                    'usr/share/doc/pdf417/examples/fcgiwrap/pdf417.conf']),
                'apache2-fcgid': os.path.join(root, 'etc/apache2/conf-available/pdf417-fcgid.conf'),
                'lighttpd-fastcgi': os.path.join(root, 'etc/lighttpd/conf-available/10-pdf417-fastcgi.conf'),
                'nginx-fastcgi': os.path.join(root, 'etc/nginx/snippets/pdf417-fastcgi.conf'),
                'spawn-fcgi': os.path.join(root, 'etc/nginx/snippets/pdf417-fastcgi.service'),
            }
            self.www = os.path.join(root, WWW_DIR.lstrip('/'))

    @staticmethod
    def first_of(root, paths):
        # A systemd drop-in may be shipped active or as an example.
        for path in paths:
            if os.path.exists(os.path.join(root, path)):
                return os.path.join(root, path)
        return os.path.join(root, paths[0])

    def program(self, fallback):
        """The CGI program of the package, else `fallback` (the build's one)."""
        if self.root is None:
            return fallback
        return os.path.join(self.root, CGI_DIR.lstrip('/'), 'pdf417.cgi')


class Mounts:
    """A mount namespace, held by a sleeping process, in which install paths
    show folders of the test: a path that exists is bound over, one that does
    not is made inside an overlay of its nearest existing parent folder (the
    overlay's writes land in the temp folder). Mounts are private to the
    namespace and vanish with it; the servers are started inside it."""

    def __init__(self, workdir, mapping):
        self.workdir = workdir
        self.mapping = mapping  # install path -> folder of the test
        self.holder = None

    def start(self):
        lines = ['set -e']
        overlaid = set()
        for n, (target, source) in enumerate(sorted(self.mapping.items())):
            parent = target
            while not os.path.exists(parent):
                parent = os.path.dirname(parent)
            if parent != target and parent not in overlaid:
                upper = os.path.join(self.workdir, 'overlay-%d' % n)
                os.makedirs(os.path.join(upper, 'upper'))
                os.makedirs(os.path.join(upper, 'work'))
                lines.append('mount -t overlay overlay -o lowerdir=%s,upperdir=%s,workdir=%s %s' % (
                    shlex.quote(parent), shlex.quote(os.path.join(upper, 'upper')),
                    shlex.quote(os.path.join(upper, 'work')), shlex.quote(parent)))
                overlaid.add(parent)
            lines.append('mkdir -p %s' % shlex.quote(target))
            lines.append('mount --bind %s %s' % (shlex.quote(source), shlex.quote(target)))
        lines.append('echo mounted')
        lines.append('exec sleep infinity')
        self.holder = subprocess.Popen(
            ['unshare', '--mount', '--propagation', 'private', '--', 'sh', '-c', '\n'.join(lines)],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            start_new_session=True, preexec_fn=_die_with_parent)
        if self.holder.stdout.readline().strip() != b'mounted':
            err = self.holder.stderr.read().decode(errors='replace') if self.holder.wait(10) is not None else ''
            self.holder = None
            raise RuntimeError('could not map %s: %s' % (', '.join(sorted(self.mapping)), err))

    def command(self, argv):
        """argv run inside the namespace."""
        return ['nsenter', '--target', str(self.holder.pid), '--mount', '--'] + list(argv)

    def stop(self):
        if self.holder is not None:
            stop_group(self.holder)
            self.holder = None


def _exit_on_signal(signum, frame):
    # Turns a termination into an exit, so that atexit stops the servers.
    sys.exit(128 + signum)


for _sig in (signal.SIGTERM, signal.SIGHUP):
    signal.signal(_sig, _exit_on_signal)


def _die_with_parent():
    """Run in a child before exec: it gets SIGTERM when the test's process
    ends, even when killed (a server that switches user loses this)."""
    import ctypes
    PR_SET_PDEATHSIG = 1
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass


def stop_group(proc):
    """Ends a process started in a session of its own, with all it started."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=10)
            break
        except subprocess.TimeoutExpired:
            continue
    for stream in (proc.stdout, proc.stderr):
        if stream is not None:
            stream.close()
    # The group may outlive its leader for a moment (children ending).
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class Setup:
    """One way of serving the program. A subclass writes its configuration
    files into the server's temp folder and names the processes to start, in
    order; each runs in the foreground until it is stopped."""

    name = None
    cgi_path = '/pdf417/cgi-bin/pdf417.cgi'  # where the program answers
    page_path = '/pdf417/'                  # the demo page; answered once the server is up
    needs_root = True                       # mounts and servers that switch user
    persistent = False                      # FastCGI: processes that stay up for many requests

    def __init__(self, files=None):
        self.files = files or ShippedFiles()

    def mapping(self, server):
        """Install paths -> folders of the test."""
        return {CGI_DIR: server.cgi_dir, WWW_DIR: self.files.www}

    def write(self, server):
        """Writes the configuration for server.port; returns the commands to start."""
        raise NotImplementedError

    def log_names(self):
        return ['error.log']

    def program_bound(self):
        """The most programs that the configuration lets run at once."""
        raise NotImplementedError

    def setting(self, conf, pattern):
        """The number that `pattern` (one group) finds in a configuration file."""
        with open(self.files.conf[conf]) as f:
            found = re.findall(pattern, f.read(), flags=re.M)
        if len(found) != 1:
            raise RuntimeError('%s: %d settings match %s' % (self.files.conf[conf], len(found), pattern))
        return int(found[0])


def give_to_server_user(*paths):
    """Makes files and folders of the temp folder the server user's, for a
    server that opens them after it has switched to that user."""
    if os.geteuid() != 0:
        return
    import pwd
    user = pwd.getpwnam(SERVER_USER)
    for path in paths:
        if not os.path.exists(path):
            open(path, 'a').close()
        os.chown(path, user.pw_uid, user.pw_gid)


def server_user_lines(fmt):
    """The lines that make a server started by root run as Debian's server user."""
    return fmt % {'user': SERVER_USER} if os.geteuid() == 0 else ''


class ServeSetup(Setup):
    """lighttpd from the configuration that scripts/serve writes (make serve)."""

    name = 'serve'
    cgi_path = '/cgi-bin/pdf417.cgi'
    page_path = '/'
    needs_root = False

    def mapping(self, server):
        return {}

    def write(self, server):
        state = os.path.join(server.dir, 'serve')
        env = dict(os.environ, PORT=str(server.port), CGI=server.cgi, SERVE_DIR=state)
        out = subprocess.run([os.path.join(REPO, 'scripts', 'serve'), '--config', server.build],
                             env=env, capture_output=True, text=True, timeout=60)
        if out.returncode != 0:
            raise RuntimeError('scripts/serve --config failed: ' + out.stderr)
        conf = out.stdout.strip().splitlines()[-1]
        for name, program in server.extra_cgi.items():
            link = os.path.join(state, 'cgi-bin', name)
            if os.path.lexists(link):
                os.unlink(link)
            os.symlink(program, link)
        return [['lighttpd', '-D', '-f', conf]]

    def log_names(self):
        return [os.path.join('serve', 'error.log')]


class ApacheCgidSetup(Setup):
    """Apache 2.4 with mod_cgid (Debian's default MPM, event), including
    conf/apache2/pdf417.conf as a2enconf would."""

    name = 'apache-cgid'
    MODULES = ['mpm_event', 'authz_core', 'alias', 'cgid', 'mime', 'dir']
    CONF = 'apache2'

    def extra_lines(self, d):
        return 'ScriptSock "%s/run/cgid.sock"\n' % d

    def write(self, server):
        d = server.dir
        os.makedirs(os.path.join(d, 'run'), exist_ok=True)
        os.makedirs(os.path.join(d, 'htdocs'), exist_ok=True)
        modules = ''.join('LoadModule %s_module /usr/lib/apache2/modules/mod_%s.so\n' % (m, m)
                          for m in self.MODULES)
        conf = os.path.join(d, 'apache2.conf')
        with open(conf, 'w') as f:
            f.write(modules + server_user_lines('User %(user)s\nGroup %(user)s\n') + f'''\
ServerRoot "{d}"
ServerName 127.0.0.1
Listen 127.0.0.1:{server.port}
PidFile "{d}/apache2.pid"
DefaultRuntimeDir "{d}/run"
{self.extra_lines(d)}ErrorLog "{d}/error.log"
LogLevel warn
TypesConfig /etc/mime.types
DirectoryIndex index.html
DocumentRoot "{d}/htdocs"
<Directory />
    AllowOverride None
    Require all denied
</Directory>
Include "{self.files.conf[self.CONF]}"
''')
        return [['apache2', '-d', d, '-f', conf, '-DFOREGROUND']]

    def program_bound(self):
        return self.setting('apache2', r'^\s*MaxRequestWorkers\s+(\d+)\s*$')


LIGHTTPD_MIME = '''mimetype.assign = (
  ".html" => "text/html; charset=utf-8",
  ".css"  => "text/css; charset=utf-8",
  ".js"   => "text/javascript; charset=utf-8",
  ".png"  => "image/png",
  ".svg"  => "image/svg+xml",
)
'''


class LighttpdCgiSetup(Setup):
    """lighttpd with mod_cgi, a main configuration of the test's own that
    includes conf/lighttpd/10-pdf417.conf as lighty-enable-mod would."""

    name = 'lighttpd-cgi'

    def program_bound(self):
        return self.setting('lighttpd', r'^\s*server\.max-connections\s*=\s*(\d+)\s*$')

    def write(self, server):
        d = server.dir
        for sub in ('htdocs', 'uploads'):
            os.makedirs(os.path.join(d, sub), exist_ok=True)
        give_to_server_user(os.path.join(d, 'error.log'), os.path.join(d, 'uploads'))
        conf = os.path.join(d, 'lighttpd.conf')
        with open(conf, 'w') as f:
            f.write(f'''\
server.modules = ( "mod_indexfile" )
server.bind = "127.0.0.1"
server.port = {server.port}
server.document-root = "{d}/htdocs"
server.errorlog = "{d}/error.log"
server.pid-file = "{d}/lighttpd.pid"
server.upload-dirs = ( "{d}/uploads" )
index-file.names = ( "index.html" )
''' + server_user_lines('server.username = "%(user)s"\nserver.groupname = "%(user)s"\n')
                    + LIGHTTPD_MIME + f'include "{self.files.conf["lighttpd"]}"\n')
        return [['lighttpd', '-D', '-f', conf]]


STOCK_LIGHTTPD = '/etc/lighttpd/lighttpd.conf'


def debian_conffile_is_stock(path, package):
    """True when `path` is as the package shipped it (dpkg's recorded digest)."""
    out = subprocess.run(['dpkg-query', '-W', '-f=${Conffiles}', package],
                         capture_output=True, text=True)
    for line in out.stdout.splitlines():
        fields = line.split()
        if len(fields) >= 2 and fields[0] == path:
            with open(path, 'rb') as f:
                return hashlib.md5(f.read()).hexdigest() == fields[1]
    return False


class LighttpdStockSetup(LighttpdCgiSetup):
    """Debian's stock /etc/lighttpd/lighttpd.conf, copied into the temp folder
    with its paths and port mapped, and conf/lighttpd/10-pdf417.conf enabled
    in it as lighty-enable-mod does (a link in conf-enabled/, included in the
    middle of the stock file, before it loads mod_staticfile)."""

    name = 'lighttpd-stock'
    at_end = False

    # (pattern of a stock line, what replaces it); each must match exactly once.
    @staticmethod
    def replacements(d, port):
        return [
            (r'^server\.document-root\s*=.*$', f'server.document-root = "{d}/htdocs"'),
            (r'^server\.upload-dirs\s*=.*$', f'server.upload-dirs = ( "{d}/uploads" )'),
            (r'^server\.errorlog\s*=.*$', f'server.errorlog = "{d}/error.log"'),
            (r'^server\.pid-file\s*=.*$', f'server.pid-file = "{d}/lighttpd.pid"'),
            (r'^server\.port\s*=.*$', f'server.bind = "127.0.0.1"\nserver.port = {port}'),
            # It would listen on every IPv6 address as well.
            (r'^include_shell "/usr/share/lighttpd/use-ipv6\.pl.*$', ''),
            (r'^include "/etc/lighttpd/conf-enabled/\*\.conf"$', f'include "{d}/conf-enabled/*.conf"'),
        ] + ([] if os.geteuid() == 0 else [
            (r'^server\.username\s*=.*$', ''),
            (r'^server\.groupname\s*=.*$', ''),
        ])

    def write(self, server):
        if not debian_conffile_is_stock(STOCK_LIGHTTPD, 'lighttpd'):
            raise RuntimeError(STOCK_LIGHTTPD + ' is not as Debian ships it (dpkg --verify lighttpd)')
        d = server.dir
        for sub in ('htdocs', 'uploads', 'conf-enabled'):
            os.makedirs(os.path.join(d, sub), exist_ok=True)
        give_to_server_user(os.path.join(d, 'error.log'), os.path.join(d, 'uploads'))
        link = os.path.join(d, 'conf-enabled', '10-pdf417.conf')
        if not self.at_end and not os.path.lexists(link):
            os.symlink(self.files.conf['lighttpd'], link)
        with open(STOCK_LIGHTTPD) as f:
            text = f.read()
        for pattern, replacement in self.replacements(d, server.port):
            text, count = re.subn(pattern, replacement, text, flags=re.M)
            if count != 1:
                raise RuntimeError('%s: %d lines match %s' % (STOCK_LIGHTTPD, count, pattern))
        if self.at_end:
            text += 'include "%s"\n' % self.files.conf['lighttpd']
        conf = os.path.join(d, 'lighttpd.conf')
        with open(conf, 'w') as f:
            f.write(text)
        return [['lighttpd', '-D', '-f', conf]]


class LighttpdStockEndSetup(LighttpdStockSetup):
    """The same, with conf/lighttpd/10-pdf417.conf included at the very end of
    the stock file instead, after mod_staticfile: the program must still be
    run, never sent as a file."""

    name = 'lighttpd-stock-end'
    at_end = True


def fcgiwrap_options(path):
    """The options of the last ExecStart= of a systemd drop-in for fcgiwrap."""
    argv = None
    with open(path) as f:
        for line in f:
            m = re.match(r'\s*ExecStart=(.*)$', line)
            if m and m.group(1).strip():
                argv = shlex.split(m.group(1))
    if not argv or os.path.basename(argv[0]) != 'fcgiwrap':
        raise RuntimeError(path + ': no ExecStart= that runs fcgiwrap')
    return argv[1:]


class NginxFcgiwrapSetup(Setup):
    """nginx, a main configuration of the test's own whose server block
    includes conf/nginx/pdf417.conf, and fcgiwrap started with the options of
    conf/fcgiwrap/pdf417.conf on the socket that the nginx file names."""

    name = 'nginx-fcgiwrap'

    def socket_path(self):
        with open(self.files.conf['nginx']) as f:
            m = re.search(r'fastcgi_pass\s+unix:([^;\s]+);', f.read())
        if not m:
            raise RuntimeError(self.files.conf['nginx'] + ': no fastcgi_pass to a unix socket')
        return m.group(1)

    def program_bound(self):
        options = fcgiwrap_options(self.files.conf['fcgiwrap'])
        if options.count('-c') != 1 or not options[options.index('-c') + 1:]:
            raise RuntimeError(self.files.conf['fcgiwrap'] + ': fcgiwrap runs without one -c N')
        return int(options[options.index('-c') + 1])

    def mapping(self, server):
        # The socket's folder: fcgiwrap makes the socket, nginx finds it there.
        return dict(super().mapping(server), **{os.path.dirname(self.socket_path()): server.sub('run')})

    def write(self, server):
        d = server.dir
        os.makedirs(os.path.join(d, 'htdocs'), exist_ok=True)
        run = server.sub('run')
        os.chmod(run, 0o777)
        # Relative includes resolve against the main file's folder, which for
        # an installed snippet is /etc/nginx.
        link = os.path.join(d, 'fastcgi_params')
        if not os.path.lexists(link):
            os.symlink('/etc/nginx/fastcgi_params', link)
        conf = os.path.join(d, 'nginx.conf')
        temps = ''.join(f'    {kind}_temp_path {d}/{kind}-temp;\n'
                        for kind in ('client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'))
        with open(conf, 'w') as f:
            f.write(server_user_lines('user %(user)s;\n') + f'''\
pid {d}/nginx.pid;
error_log {d}/error.log;
worker_processes 2;
events {{ worker_connections 512; }}
http {{
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log off;
{temps}    server {{
        listen 127.0.0.1:{server.port};
        root {d}/htdocs;
        include {self.files.conf['nginx']};
    }}
}}
''')
        fcgiwrap = ['fcgiwrap'] + fcgiwrap_options(self.files.conf['fcgiwrap']) + \
            ['-s', 'unix:' + self.socket_path()]
        if os.geteuid() == 0:  # as Debian's fcgiwrap.service runs it
            fcgiwrap = ['setpriv', '--reuid', SERVER_USER, '--regid', SERVER_USER, '--init-groups'] + fcgiwrap
        return [fcgiwrap, ['nginx', '-p', d, '-e', d + '/error.log', '-c', conf, '-g', 'daemon off;']]


class ApacheFcgidSetup(ApacheCgidSetup):
    """Apache 2.4 with mod_fcgid, including conf/apache2/pdf417-fcgid.conf:
    the program as persistent FastCGI processes that mod_fcgid starts."""

    name = 'apache-fcgid'
    MODULES = ['mpm_event', 'authz_core', 'alias', 'fcgid', 'mime', 'dir']
    CONF = 'apache2-fcgid'
    persistent = True

    def extra_lines(self, d):
        os.makedirs(os.path.join(d, 'fcgid'), exist_ok=True)
        give_to_server_user(os.path.join(d, 'fcgid'))
        return 'FcgidIPCDir "%s/fcgid"\nFcgidProcessTableFile "%s/fcgid/table"\n' % (d, d)

    def program_bound(self):
        return self.setting(self.CONF, r'^\s*FcgidMaxProcessesPerClass\s+(\d+)\s*$')


class LighttpdFastcgiSetup(LighttpdCgiSetup):
    """lighttpd with mod_fastcgi, including conf/lighttpd/10-pdf417-fastcgi.conf:
    lighttpd starts the program's persistent processes and restarts them."""

    name = 'lighttpd-fastcgi'
    persistent = True

    def __init__(self, files=None):
        super().__init__(files)
        # The main configuration of LighttpdCgiSetup includes this file.
        self.files = copy.copy(self.files)
        self.files.conf = dict(self.files.conf, lighttpd=self.files.conf['lighttpd-fastcgi'])

    def socket_dir(self):
        with open(self.files.conf['lighttpd']) as f:
            m = re.search(r'"socket"\s*=>\s*"([^"]+)"', f.read())
        if not m:
            raise RuntimeError(self.files.conf['lighttpd'] + ': no "socket" for the FastCGI processes')
        return os.path.dirname(m.group(1))

    def mapping(self, server):
        run = server.sub('run')
        os.chmod(run, 0o777)  # lighttpd makes the sockets as the server user
        return dict(super().mapping(server), **{self.socket_dir(): run})

    def program_bound(self):
        return self.setting('lighttpd', r'"max-procs"\s*=>\s*(\d+)')


def service_command(path):
    """The command of the ExecStart= of a systemd unit, its lines joined."""
    with open(path) as f:
        text = f.read().replace('\\\n', ' ')
    m = re.search(r'^\s*ExecStart=(.+)$', text, flags=re.M)
    if not m:
        raise RuntimeError(path + ': no ExecStart=')
    return shlex.split(m.group(1))


class NginxSpawnFcgiSetup(NginxFcgiwrapSetup):
    """nginx including conf/nginx/pdf417-fastcgi.conf, and the command of
    conf/nginx/pdf417-fastcgi.service (spawn-fcgi and multiwatch) that starts
    the program's persistent processes on the socket the snippet names."""

    name = 'nginx-fastcgi'
    persistent = True

    def __init__(self, files=None):
        super().__init__(files)
        self.files = copy.copy(self.files)
        self.files.conf = dict(self.files.conf, nginx=self.files.conf['nginx-fastcgi'])

    def command(self):
        argv = service_command(self.files.conf['spawn-fcgi'])
        if os.path.basename(argv[0]) != 'spawn-fcgi' or '-s' not in argv or '--' not in argv:
            raise RuntimeError(self.files.conf['spawn-fcgi'] + ': no spawn-fcgi -s SOCKET -- ...')
        if argv[argv.index('-s') + 1] != self.socket_path():
            raise RuntimeError('the unit and the nginx snippet name different sockets')
        return argv

    def program_bound(self):
        argv = self.command()
        if 'multiwatch' not in [os.path.basename(a) for a in argv] or argv.count('-f') != 1:
            raise RuntimeError(self.files.conf['spawn-fcgi'] + ': no multiwatch -f N')
        return int(argv[argv.index('-f') + 1])

    def write(self, server):
        commands = super().write(server)
        argv = self.command()
        if os.geteuid() != 0:  # only root can hand the socket and the processes to www-data
            for option in ('-u', '-g', '-U', '-G'):
                while option in argv[:argv.index('--')]:
                    i = argv.index(option)
                    del argv[i:i + 2]
        return [argv, commands[1]]


SETUPS = {s.name: s for s in (ServeSetup, ApacheCgidSetup, LighttpdCgiSetup, LighttpdStockSetup,
                              LighttpdStockEndSetup, NginxFcgiwrapSetup, ApacheFcgidSetup,
                              LighttpdFastcgiSetup, NginxSpawnFcgiSetup)}


class Server:
    """A server setup on a free loopback port in a temp folder of its own.

    Use as a context manager, or call start() and stop(); stop() is safe to call
    more than once and also runs at interpreter exit if a caller forgot it.
    """

    def __init__(self, build, cgi, extra_cgi=None, setup='serve', files=None):
        self.build = build
        self.cgi = cgi
        self.extra_cgi = extra_cgi or {}  # name in /cgi-bin/ -> program
        self.setup = SETUPS[setup](files) if isinstance(setup, str) else setup
        self.procs = []
        self.logs = []
        self.mounts = None
        self.port = None
        self.dir = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    @property
    def cgi_path(self):
        return self.setup.cgi_path

    @property
    def cgi_dir(self):
        return self.sub('cgi-bin')

    def sub(self, name):
        """A folder of the temp folder, made on first use."""
        path = os.path.join(self.dir, name)
        os.makedirs(path, exist_ok=True)
        return path

    def start(self):
        if self.setup.needs_root and os.geteuid() != 0:
            raise unittest.SkipTest('%s needs root (a mount namespace, servers that switch user)'
                                    % self.setup.name)
        self.dir = tempfile.mkdtemp(prefix='pdf417-e2e-')
        atexit.register(self.stop)
        try:
            # The servers' own user reads the programs and the folders.
            os.chmod(self.dir, 0o755)
            mapping = self.setup.mapping(self)
            if mapping:
                self._install_programs()
                self.mounts = Mounts(self.dir, mapping)
                self.mounts.start()
            for attempt in range(5):
                if self._try_start():
                    return
            raise RuntimeError('%s did not start; see %s' % (self.setup.name, self._log_text()))
        except BaseException:
            self.stop()
            raise

    def _install_programs(self):
        programs = dict(self.extra_cgi, **{'pdf417.cgi': self.cgi})
        for name, program in programs.items():
            path = os.path.join(self.cgi_dir, name)
            shutil.copyfile(program, path)
            os.chmod(path, 0o755)

    def _try_start(self):
        self.port = free_port()
        commands = self.setup.write(self)
        for argv in commands:
            log = open(os.path.join(self.dir, '%s.out' % os.path.basename(argv[0])), 'ab')
            self.logs.append(log)
            if self.mounts is not None:
                argv = self.mounts.command(argv)
            self.procs.append(subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log,
                                               stderr=subprocess.STDOUT, start_new_session=True,
                                               preexec_fn=_die_with_parent))
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if any(p.poll() is not None for p in self.procs):  # e.g. the port was taken meanwhile
                self._stop_processes()
                return False
            try:
                status, _, _ = self.request('GET', self.setup.page_path, timeout=2)
                if status == 200:
                    return True
            except OSError:
                pass
            time.sleep(0.05)
        self._stop_processes()
        return False

    def _log_text(self):
        texts = []
        names = self.setup.log_names() + sorted(n for n in os.listdir(self.dir) if n.endswith('.out'))
        for name in names:
            try:
                with open(os.path.join(self.dir, name), errors='replace') as f:
                    texts.append('--- %s\n%s' % (name, f.read()))
            except OSError:
                pass
        return '\n'.join(texts)

    def _stop_processes(self):
        for proc in reversed(self.procs):
            stop_group(proc)
        self.procs = []
        for log in self.logs:
            log.close()
        self.logs = []

    def stop(self):
        self._stop_processes()
        if self.mounts is not None:
            self.mounts.stop()
            self.mounts = None
        if self.dir is not None:
            shutil.rmtree(self.dir, ignore_errors=True)
            self.dir = None

    def log_text(self):
        return self._log_text()

    def program_pids(self):
        """The processes of the program (pdf417.cgi) among those the server started."""
        parents, names = {}, {}
        for entry in os.listdir('/proc'):
            if entry.isdigit():
                try:
                    with open('/proc/%s/stat' % entry) as f:
                        parents[int(entry)] = int(f.read().rsplit(')', 1)[1].split()[1])
                    names[int(entry)] = os.path.basename(os.readlink('/proc/%s/exe' % entry))
                except OSError:
                    pass
        ours = {p.pid for p in self.procs}
        found = []
        for pid in parents:
            ancestor = parents[pid]
            while ancestor > 1 and ancestor not in ours:
                ancestor = parents.get(ancestor, 0)
            if ancestor in ours and names.get(pid) == 'pdf417.cgi':
                found.append(pid)
        return sorted(found)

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


ERROR_PAGE = ("<html><head><title>Quadrel application</title></head><body>\n"
              "<b><font color='#ff0000'>%s</font></b>\n"
              "</body></html>\n")


def padded(total, head='data=limit'):
    """A request of exactly `total` bytes: `head` and a padding parameter."""
    return head + '&pad=' + 'p' * (total - len(head) - 5)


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


class ServerTestCase(TempDirTestCase):
    """A test class against one running server (cls.server, made by cls.make_server)."""

    @classmethod
    def make_server(cls):
        raise NotImplementedError

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = cls.make_server()
        try:
            cls.server.start()
        except BaseException:
            super().tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        super().tearDownClass()

    def get(self, query):
        return self.server.request('GET', self.server.cgi_path + ('?' + query if query else ''))

    def post(self, body):
        return self.server.request('POST', self.server.cgi_path, body=body.encode('latin-1'))

    def assertImage(self, status, headers, body):
        self.assertEqual(status, 200, body[:200])
        self.assertEqual(headers.get('content-type'), 'image/png')
        self.assertTrue(body.startswith(PNG_SIGNATURE), body[:64])

    def assertServerError(self, status, headers, body, statuses=(500,)):
        self.assertIn(status, statuses, body[:200])
        self.assertNotEqual(headers.get('content-type'), 'image/png')
        self.assertFalse(body.startswith(PNG_SIGNATURE))
