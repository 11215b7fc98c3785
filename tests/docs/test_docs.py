"""The README shows each configuration file of conf/ exactly as it is, links
the developers' document, and the served docs name no fixed host or port."""

import glob
import os
import re
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))


def read(path):
    with open(os.path.join(REPO, path), encoding='utf-8') as f:
        return f.read()


def fenced_blocks(markdown):
    """The contents of the fenced code blocks, each with its final line break."""
    return [m.group(1) for m in re.finditer(r'^```[^\n]*\n(.*?)^```$', markdown, re.M | re.S)]


class DocsTest(unittest.TestCase):

    def test_readme_shows_every_configuration_file_as_it_is(self):
        blocks = fenced_blocks(read('README.md'))
        files = sorted(os.path.relpath(p, REPO) for p in glob.glob(os.path.join(REPO, 'conf', '*', '*')))
        self.assertGreaterEqual(len(files), 4)
        for path in files:
            with self.subTest(path=path):
                self.assertIn(read(path), blocks, '%s is not shown as it is in README.md' % path)

    def test_readme_links_the_developers_document(self):
        self.assertIn('(docs/DEVELOPING.md)', read('README.md'))
        self.assertTrue(os.path.isfile(os.path.join(REPO, 'docs', 'DEVELOPING.md')))

    def test_served_docs_name_no_fixed_host_or_port(self):
        for path in sorted(glob.glob(os.path.join(REPO, 'www', '**', '*.html'), recursive=True)):
            with self.subTest(path=os.path.relpath(path, REPO)):
                with open(path, encoding='utf-8') as f:
                    text = f.read()
                self.assertNotRegex(text, r'(?i)(127\.0\.0\.1|localhost|://[^/"\'\s]+:\d+)')


if __name__ == '__main__':
    unittest.main()
