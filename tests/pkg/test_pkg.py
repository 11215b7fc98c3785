"""Building, installing and packaging the way a user does, through the Makefile.

    python3 test_pkg.py REPO PKG_BUILD VERSION [unittest args]

PKG_BUILD is a build folder of these tests' own: ProgramsOnlyBuildTest makes
it afresh with `make` (configured without any test dependency), the other
tests install from it, package it and run what they installed. VERSION is
the project's version, which every installed file that shows one must show.
"""

import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

if len(sys.argv) < 4:
    sys.exit(__doc__)
REPO, PKG_BUILD, VERSION = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
del sys.argv[1:4]

ZXING = '/usr/bin/ZXingReader'
BUILD_PACKAGES = {'g++', 'make', 'cmake', 'ninja-build', 'libpng-dev', 'zlib1g-dev',
                  'libfcgi-dev'}


def run(cmd, **kwargs):
    kwargs.setdefault('capture_output', True)
    kwargs.setdefault('timeout', 600)
    return subprocess.run(cmd, **kwargs)


def make(*args):
    """make in the repository, as a user runs it (not as a child of make test)."""
    env = {k: v for k, v in os.environ.items() if k not in ('MAKEFLAGS', 'MFLAGS', 'MAKELEVEL')}
    return run(['make', '-C', REPO, 'BUILD=' + PKG_BUILD, 'JOBS=3', *args],
               env=env, text=True, stdin=subprocess.DEVNULL, timeout=900)


def files_under(root):
    """Relative paths of the files and links below root."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def repo_files(sub, dest):
    """The files of REPO/sub, as they are named below dest."""
    return {os.path.join(dest, rel) for rel in files_under(os.path.join(REPO, sub))}


def run_cgi(program, query):
    """(exit status, CGI header, body) of one GET request."""
    env = {'REQUEST_METHOD': 'GET', 'QUERY_STRING': query, 'PATH': '/usr/bin:/bin'}
    out = run([program], env=env, stdin=subprocess.DEVNULL)
    header, _, body = out.stdout.partition(b'\n\n')
    return out.returncode, header, body


def scan(png_path):
    out = run([ZXING, '-format', 'PDF417', '-bytes', png_path], timeout=120)
    return out.stdout if out.returncode == 0 else None


class ProgramsCheck:
    """What an installed pair of programs must do, wherever they were put."""

    def check_programs(self, cli, cgi, workdir):
        out = run([cli, '--version'], text=True)
        self.assertEqual((out.returncode, out.stdout), (0, 'pdf417 %s\n' % VERSION))

        png = os.path.join(workdir, 'cli.png')
        out = run([cli, '--data', 'Installed CLI~N42', '-o', png])
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(scan(png), b'Installed CLI\n42')

        status, header, body = run_cgi(cgi, 'help=1')
        self.assertEqual((status, header), (0, b'Content-type: text/html'))
        self.assertIn(b'<b>Quadrel Application. Version %s</b>' % VERSION.encode(), body)

        status, header, body = run_cgi(cgi, 'data=Installed+CGI&xdim=3')
        self.assertEqual((status, header), (0, b'Content-type: image/png'))
        png = os.path.join(workdir, 'cgi.png')
        with open(png, 'wb') as f:
            f.write(body)
        self.assertEqual(scan(png), b'Installed CGI')


class BootstrapTest(unittest.TestCase):
    def packages(self, purpose):
        out = run([os.path.join(REPO, 'scripts', 'bootstrap'), '--list', purpose], text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        names = out.stdout.split()
        self.assertEqual(len(names), len(set(names)), 'a package listed twice for ' + purpose)
        return set(names)

    def test_make_needs_only_the_build_dependencies(self):
        self.assertEqual(self.packages('build'), BUILD_PACKAGES)

    def test_each_purpose_adds_to_the_build(self):
        lists = {p: self.packages(p) for p in ('serve', 'deb', 'fuzz', 'test', 'bench')}
        for purpose, names in lists.items():
            self.assertLessEqual(BUILD_PACKAGES, names, purpose)
        self.assertIn('lighttpd', lists['serve'])
        self.assertLessEqual({'dpkg-dev', 'lintian'}, lists['deb'])
        # make test runs make serve's server, make deb and the fuzzers too.
        self.assertLessEqual(lists['serve'] | lists['deb'] | lists['fuzz'], lists['test'])
        self.assertNotIn('libgtest-dev', lists['serve'] | lists['deb'])

    def test_unknown_purpose_is_refused(self):
        out = run([os.path.join(REPO, 'scripts', 'bootstrap'), '--list', 'everything'], text=True)
        self.assertEqual(out.returncode, 2)
        self.assertIn("unknown purpose 'everything'", out.stderr)


class ProgramsOnlyBuildTest(unittest.TestCase):
    def test_make_configures_and_builds_without_test_dependencies(self):
        shutil.rmtree(PKG_BUILD, ignore_errors=True)
        # Any look for GoogleTest or Google Benchmark stops the configure.
        out = make('CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON '
                   '-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON')
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)

        with open(os.path.join(PKG_BUILD, 'CMakeCache.txt')) as f:
            cache = f.read().splitlines()
        self.assertIn('PDF417_BUILD_TESTS:BOOL=OFF', cache)
        self.assertIn('PDF417_BUILD_BENCH:BOOL=OFF', cache)
        self.assertEqual([l for l in cache if re.match(r'(GTest|GTEST|benchmark)_', l)], [])

        out = run(['ninja', '-C', PKG_BUILD, '-t', 'targets', 'all'], text=True)
        targets = {os.path.relpath(line.split(':')[0], PKG_BUILD) if line.startswith('/')
                   else line.split(':')[0] for line in out.stdout.splitlines()}
        self.assertLessEqual({'pdf417.cgi', 'pdf417', 'man/pdf417.1', 'man/pdf417.cgi.8'}, targets)
        self.assertEqual({t for t in targets if re.search(r'test|bench|fuzz', t)}, set())
        for built in ('pdf417.cgi', 'pdf417', 'man/pdf417.1', 'man/pdf417.cgi.8'):
            self.assertTrue(os.path.isfile(os.path.join(PKG_BUILD, built)), built)


class FolderReuseTest(unittest.TestCase):
    """One build folder for make and make test, in either order, without a clean."""

    def test_make_then_make_test_then_make(self):
        with tempfile.TemporaryDirectory(dir=os.path.dirname(PKG_BUILD), prefix='pkg-reuse-') as tmp:
            folder = os.path.join(tmp, 'build')

            def configure(step):
                env = {k: v for k, v in os.environ.items() if k not in ('MAKEFLAGS', 'MFLAGS', 'MAKELEVEL')}
                out = run(['make', '-C', REPO, 'BUILD=' + folder, step], env=env, text=True,
                          stdin=subprocess.DEVNULL)
                self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
                with open(os.path.join(folder, 'CMakeCache.txt')) as f:
                    cache = f.read().splitlines()
                targets = run(['ninja', '-C', folder, '-t', 'targets', 'all'], text=True).stdout
                return ('PDF417_BUILD_TESTS:BOOL=ON' in cache, 'cgi_tests:' in targets)

            self.assertEqual(configure('configure'), (False, False))        # make
            self.assertEqual(configure('configure-tests'), (True, True))    # make test
            self.assertEqual(configure('configure'), (True, True))          # make again


class InstallTest(unittest.TestCase, ProgramsCheck):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(dir=PKG_BUILD, prefix='install-')
        self.dest = os.path.join(self.tmp.name, 'dest')

    def tearDown(self):
        self.tmp.cleanup()

    def test_install_and_uninstall_by_the_gnu_conventions(self):
        # A file of the user's in a folder that install writes to.
        theirs = os.path.join(self.dest, 'usr/local/bin/their-tool')
        os.makedirs(os.path.dirname(theirs))
        with open(theirs, 'w') as f:
            f.write('not ours\n')

        out = make('install', 'DESTDIR=' + self.dest, 'CGIDIR=/usr/lib/cgi-bin')
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        expected = {
            'usr/local/bin/pdf417', 'usr/lib/cgi-bin/pdf417.cgi',
            'usr/local/share/man/man1/pdf417.1', 'usr/local/share/man/man8/pdf417.cgi.8',
            'usr/local/share/doc/pdf417/README.md',
        } | repo_files('www', 'usr/local/share/pdf417/www') \
          | repo_files('conf', 'usr/local/share/doc/pdf417/conf')
        self.assertEqual(files_under(self.dest) - {'usr/local/bin/their-tool'}, expected)
        for program in ('usr/local/bin/pdf417', 'usr/lib/cgi-bin/pdf417.cgi'):
            self.assertEqual(stat.S_IMODE(os.stat(os.path.join(self.dest, program)).st_mode), 0o755)
        for page in ('man1/pdf417.1', 'man8/pdf417.cgi.8'):
            with open(os.path.join(self.dest, 'usr/local/share/man', page)) as f:
                self.assertIn('"pdf417 %s"' % VERSION, f.read())
        self.check_programs(os.path.join(self.dest, 'usr/local/bin/pdf417'),
                            os.path.join(self.dest, 'usr/lib/cgi-bin/pdf417.cgi'), self.tmp.name)

        # Without the DESTDIR of the install, uninstall refuses and removes nothing.
        out = make('uninstall', 'CGIDIR=/usr/lib/cgi-bin')
        self.assertNotEqual(out.returncode, 0)
        self.assertIn('give make uninstall the PREFIX, CGIDIR and DESTDIR of the install', out.stderr)
        self.assertEqual(files_under(self.dest) - {'usr/local/bin/their-tool'}, expected)

        out = make('uninstall', 'DESTDIR=' + self.dest, 'CGIDIR=/usr/lib/cgi-bin')
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        self.assertEqual(files_under(self.dest), {'usr/local/bin/their-tool'})
        for ours in ('usr/local/share/pdf417', 'usr/local/share/doc/pdf417'):
            self.assertFalse(os.path.exists(os.path.join(self.dest, ours)), ours)
        with open(theirs) as f:
            self.assertEqual(f.read(), 'not ours\n')

    def test_cgi_folder_follows_the_prefix_by_default(self):
        out = make('install', 'DESTDIR=' + self.dest, 'PREFIX=/opt/pdf417')
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        installed = files_under(self.dest)
        self.assertLessEqual({'opt/pdf417/bin/pdf417', 'opt/pdf417/lib/cgi-bin/pdf417.cgi'}, installed)
        self.assertEqual({p for p in installed if not p.startswith('opt/pdf417/')}, set())
        out = make('uninstall', 'DESTDIR=' + self.dest, 'PREFIX=/opt/pdf417')
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        self.assertEqual(files_under(self.dest), set())


def deb_path():
    arch = run(['dpkg', '--print-architecture'], text=True).stdout.strip()
    return os.path.join(PKG_BUILD, 'pdf417_%s_%s.deb' % (VERSION, arch)), arch


def needed_packages(program):
    """The Debian packages of the shared libraries a program links directly."""
    dynamic = run(['readelf', '-d', program], text=True).stdout
    needed = re.findall(r'\(NEEDED\)\s+Shared library: \[(.+?)\]', dynamic)
    resolved = dict(re.findall(r'^\s*(\S+) => (/\S+)', run(['ldd', program], text=True).stdout, re.M))
    packages = set()
    for lib in needed:
        path = resolved[lib]
        candidates = {path, os.path.realpath(path)}
        candidates |= {p[4:] if p.startswith('/usr/') else '/usr' + p for p in set(candidates)}
        owners = [run(['dpkg', '-S', c], text=True) for c in sorted(candidates)]
        owner = next(o.stdout for o in owners if o.returncode == 0)
        packages.add(owner.split(':')[0])
    return packages


def relation_names(field):
    return {re.match(r'\s*([a-z0-9][a-z0-9+.-]*)', part).group(1) for part in field.split(',')}


class DebTest(unittest.TestCase, ProgramsCheck):
    @classmethod
    def setUpClass(cls):
        cls.deb, cls.arch = deb_path()
        out = make('deb')
        if out.returncode != 0:
            raise AssertionError('make deb failed:\n' + out.stdout + out.stderr)

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(dir=PKG_BUILD, prefix='deb-')

    def tearDown(self):
        self.tmp.cleanup()

    def field(self, name):
        out = run(['dpkg-deb', '-f', self.deb, name], text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        return out.stdout.strip()

    def test_control_fields(self):
        self.assertEqual(self.field('Package'), 'pdf417')
        self.assertEqual(self.field('Version'), VERSION)
        self.assertEqual(self.field('Architecture'), self.arch)
        self.assertEqual(self.field('Section'), 'web')
        self.assertRegex(self.field('Maintainer'), r'^.+ <[^<>@\s]+@[^<>@\s]+>$')
        self.assertRegex(self.field('Installed-Size'), r'^[1-9][0-9]*$')

    def test_dependencies_are_those_the_programs_link(self):
        depends = self.field('Depends')
        self.assertEqual(relation_names(depends), needed_packages(os.path.join(PKG_BUILD, 'pdf417')))
        self.assertLessEqual({'libc6', 'libpng16-16', 'libstdc++6'}, relation_names(depends))
        for relation in depends.split(','):
            self.assertRegex(relation.strip(), r'^\S+ \(>= \S+\)$')
        if not needed_packages(os.path.join(PKG_BUILD, 'pdf417.cgi')):
            # The static CGI program embeds these; the package names their sources.
            self.assertLessEqual({'glibc', 'libpng1.6', 'zlib'}, relation_names(self.field('Built-Using')))

    def test_file_list(self):
        out = run(['dpkg-deb', '-c', self.deb], text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        entries = {}
        for line in out.stdout.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            self.assertEqual(owner, 'root/root', path)
            if not mode.startswith('d'):
                entries[path[2:]] = mode
        expected = {
            'usr/bin/pdf417', 'usr/lib/cgi-bin/pdf417.cgi',
            'usr/share/man/man1/pdf417.1.gz', 'usr/share/man/man8/pdf417.cgi.8.gz',
            'usr/share/doc/pdf417/README.md.gz', 'usr/share/doc/pdf417/copyright',
            'usr/share/doc/pdf417/changelog.gz', 'usr/share/lintian/overrides/pdf417',
        } | repo_files('www', 'usr/share/pdf417/www') | self.conffiles() \
          | repo_files('conf/fcgiwrap', 'usr/share/doc/pdf417/examples/fcgiwrap')
        self.assertEqual(set(entries), expected)
        for path, mode in entries.items():
            program = path in ('usr/bin/pdf417', 'usr/lib/cgi-bin/pdf417.cgi')
            self.assertEqual(mode, '-rwxr-xr-x' if program else '-rw-r--r--', path)

    def conffiles(self):
        return (repo_files('conf/apache2', 'etc/apache2/conf-available')
                | repo_files('conf/lighttpd', 'etc/lighttpd/conf-available')
                | repo_files('conf/nginx', 'etc/nginx/snippets'))

    def test_server_configurations_are_conffiles(self):
        out = run(['dpkg-deb', '-I', self.deb, 'conffiles'], text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(set(out.stdout.split()), {'/' + p for p in self.conffiles()})
        self.assertIn('etc/apache2/conf-available/pdf417.conf', self.conffiles())
        self.assertIn('etc/lighttpd/conf-available/10-pdf417.conf', self.conffiles())
        self.assertIn('etc/nginx/snippets/pdf417.conf', self.conffiles())

    def unpack(self):
        root = os.path.join(self.tmp.name, 'root')
        out = run([os.path.join(REPO, 'scripts', 'unpack-deb'), PKG_BUILD, root], text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        return root

    def test_unpacked_programs_run(self):
        root = self.unpack()
        self.check_programs(os.path.join(root, 'usr/bin/pdf417'),
                            os.path.join(root, 'usr/lib/cgi-bin/pdf417.cgi'), self.tmp.name)
        for conf in self.conffiles():
            with open(os.path.join(root, conf), 'rb') as packaged:
                self.assertIn(packaged.read(), self.repo_conf_texts(), conf)
        # Unpacking over files is refused.
        out = run([os.path.join(REPO, 'scripts', 'unpack-deb'), PKG_BUILD, root], text=True)
        self.assertNotEqual(out.returncode, 0)

    def repo_conf_texts(self):
        texts = []
        for rel in files_under(os.path.join(REPO, 'conf')):
            with open(os.path.join(REPO, 'conf', rel), 'rb') as f:
                texts.append(f.read())
        return texts

    def test_dpkg_installs_and_purges_it(self):
        # A dpkg database of its own below a scratch root; the package has no
        # maintainer scripts, so nothing runs.
        root = os.path.join(self.tmp.name, 'dpkg-root')
        for folder in ('var/lib/dpkg/info', 'var/lib/dpkg/updates'):
            os.makedirs(os.path.join(root, folder))
        open(os.path.join(root, 'var/lib/dpkg/status'), 'w').close()
        dpkg = ['dpkg', '--root=' + root, '--log=/dev/null', '--force-not-root']
        out = run(dpkg + ['--force-depends', '--install', self.deb], text=True)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        status = run(dpkg + ['--status', 'pdf417'], text=True).stdout
        self.assertIn('Status: install ok installed', status)
        registered = re.findall(r'^ (/etc/\S+) [0-9a-f]{32}$', status, re.M)
        self.assertEqual(set(registered), {'/' + p for p in self.conffiles()})
        self.assertTrue(os.access(os.path.join(root, 'usr/lib/cgi-bin/pdf417.cgi'), os.X_OK))
        out = run(dpkg + ['--purge', 'pdf417'], text=True)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        self.assertEqual({f for f in files_under(root) if not f.startswith('var/lib/dpkg/')}, set())

    def test_one_version_everywhere(self):
        root = self.unpack()
        self.assertTrue(self.deb.endswith('/pdf417_%s_%s.deb' % (VERSION, self.arch)))
        self.assertEqual(self.field('Version'), VERSION)
        out = run([os.path.join(root, 'usr/bin/pdf417'), '--version'], text=True)
        self.assertEqual(out.stdout, 'pdf417 %s\n' % VERSION)
        _, _, help_page = run_cgi(os.path.join(root, 'usr/lib/cgi-bin/pdf417.cgi'), 'help=1')
        self.assertEqual(re.findall(rb'Version ([0-9.]+)', help_page), [VERSION.encode()])
        for page in ('man1/pdf417.1.gz', 'man8/pdf417.cgi.8.gz'):
            with gzip.open(os.path.join(root, 'usr/share/man', page), 'rt') as f:
                title = next(l for l in f if l.startswith('.TH '))
            self.assertIn('"pdf417 %s"' % VERSION, title, page)
        with gzip.open(os.path.join(root, 'usr/share/doc/pdf417/changelog.gz'), 'rt') as f:
            self.assertTrue(f.readline().startswith('pdf417 (%s) ' % VERSION))

    def test_manual_pages_format_without_warnings(self):
        root = self.unpack()
        for page in ('man1/pdf417.1.gz', 'man8/pdf417.cgi.8.gz'):
            out = run(['man', '--warnings', '-E', 'UTF-8', '-l', '-Tutf8', '-Z',
                       os.path.join(root, 'usr/share/man', page)], text=True,
                      env=dict(os.environ, MANROFFSEQ='', MANWIDTH='80'))
            self.assertEqual((out.returncode, out.stderr), (0, ''), page)
        # Every option of --help has its entry in pdf417(1).
        with gzip.open(os.path.join(root, 'usr/share/man/man1/pdf417.1.gz'), 'rt') as f:
            page = f.read().replace('\\-', '-')
        usage = run([os.path.join(root, 'usr/bin/pdf417'), '--help'], text=True).stdout
        for option in set(re.findall(r'(?<![\w-])(--?[a-z][a-z0-9-]*)', usage)):
            self.assertIn('\\fB%s\\fR' % option, page, option)


class LintianTest(unittest.TestCase):
    def test_lintian_reports_no_error_or_warning(self):
        deb, _ = deb_path()
        out = run(['lintian', '--pedantic', '--fail-on', 'none', deb], text=True)
        tags = [l for l in out.stdout.splitlines() if re.match(r'[EW]: ', l)]
        self.assertEqual(tags, [], out.stdout)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)


if __name__ == '__main__':
    unittest.main(verbosity=2)
