#!/usr/bin/env python3
"""The layer check on small made-up trees: what it accepts and each fault it reports."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools')
sys.path.insert(0, TOOLS)
import check_layers  # noqa: E402

# Three layers: base below mid below top; sub is a folder inside base with a component of its own.
GRAPH = {
    'base': ('base', ''),
    'sub': ('base/sub', 'base'),
    'mid': ('mid', 'base sub'),
    'top': ('top', 'mid base'),
}
FILES = {
    'base/Base.h': '#pragma once\n#include <QString>\n#include "gtest/gtest.h"\n',
    'base/Base.cpp': '#include "base/Base.h"\n#include "Local.h"\n',
    'base/sub/Sub.h': '#pragma once\n#include "base/Base.h"\n',
    'mid/Mid.h': '#pragma once\n#include "base/Base.h"\n',
    'mid/Mid.cpp': '#include "mid/Mid.h"\n#include "base/sub/Sub.h"\n',
    'top/Top.cpp': '#include "mid/Mid.h"\n  #  include <base/Base.h>\n',
}


class MadeUpTree:
    def __init__(self, graph=None, files=None, allowed='', generated=None):
        self.dir = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.dir.name, 'src')
        self.gen = os.path.join(self.dir.name, 'generated')
        graph = dict(GRAPH if graph is None else graph)
        files = dict(FILES if files is None else files)
        sources = {}
        for path, text in (generated or {}).items():
            full = os.path.join(self.gen, path)
            self._write(full, text)
            owner = next(n for n, (folders, _) in graph.items() if os.path.dirname(path) in folders.split())
            sources.setdefault(owner, []).append(full)
        for path, text in files.items():
            self._write(os.path.join(self.root, path), text)
        self.graph = os.path.join(self.dir.name, 'graph.tsv')
        with open(self.graph, 'w', encoding='utf-8') as f:
            for name, (folders, depends) in graph.items():
                f.write(f'{name}\t{folders}\t{depends}\t{" ".join(sources.get(name, []))}\n')
        self.allowed = os.path.join(self.dir.name, 'allowed.txt')
        with open(self.allowed, 'w', encoding='utf-8') as f:
            f.write(allowed)

    @staticmethod
    def _write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)

    def faults(self):
        return check_layers.check(self.graph, self.root, self.allowed)

    def run_cli(self):
        return subprocess.run([sys.executable, os.path.join(TOOLS, 'check_layers.py'), self.graph, self.root, self.allowed],
                              capture_output=True, text=True)

    def close(self):
        self.dir.cleanup()


def with_graph(**changes):
    g = dict(GRAPH)
    g.update(changes)
    return g


def with_files(changes):
    f = dict(FILES)
    f.update(changes)
    return f


class LayerCheck(unittest.TestCase):
    def faults(self, **tree):
        t = MadeUpTree(**tree)
        try:
            return t.faults()
        finally:
            t.close()

    def test_a_tree_that_keeps_its_layers_passes(self):
        self.assertEqual(self.faults(), [])

    def test_faults(self):
        # name, tree, the texts one fault line must hold (each case yields exactly the faults listed)
        cases = [
            ('an include of a component not declared',
             dict(files=with_files({'top/Top.cpp': '#include "mid/Mid.h"\n#include "base/Base.h"\n#include "base/sub/Sub.h"\n'})),
             [['top/Top.cpp:3:', '"base/sub/Sub.h"', 'of sub', 'which top does not declare']]),
            ('a lower layer including a higher one',
             dict(files=with_files({'base/Base.cpp': '#include "base/Base.h"\n#include "top/Top.h"\n',
                                   'top/Top.h': '#pragma once\n'})),
             [['base/Base.cpp:2:', 'of top', 'which base does not declare']]),
            ('a declared dependency never included',
             dict(graph=with_graph(top=('top', 'mid base sub'))),
             [['top declares sub but includes none of its headers']]),
            ('a declared dependency that is no component',
             dict(graph=with_graph(top=('top', 'mid base ghost'))),
             [['top declares ghost, which is no component']]),
            ('a new cycle, declared and included',
             dict(graph=with_graph(base=('base', 'mid')),
                  files=with_files({'base/Base.cpp': '#include "base/Base.h"\n#include "mid/Mid.h"\n'})),
             [['cycle among base mid sub', 'base -> mid', 'mid -> base', 'mid -> sub', 'sub -> base', 'not in']]),
            ('a folder claimed by two components',
             dict(graph=with_graph(other=('top', 'mid base'))),
             [['folder top belongs to both top and other']]),
            ('an allowed edge that is not declared any more',
             dict(allowed='mid -> top\n'),
             [['allowed mid -> top is not declared any more', 'remove it']]),
            ('an allowed edge that closes no cycle',
             dict(allowed='top -> mid\n'),
             [['allowed top -> mid closes no cycle any more', 'remove it']]),
            ('an allowed edge naming a header no longer included',
             dict(graph=with_graph(base=('base', 'mid')),
                  files=with_files({'base/Base.cpp': '#include "base/Base.h"\n#include "mid/Mid.h"\n'}),
                  allowed='base -> mid  mid/Mid.h mid/Gone.h\n'),
             [['allowed base -> mid names "mid/Gone.h"', 'no longer includes', 'remove it']]),
            ('an allowed edge used for a header it does not name',
             dict(graph=with_graph(base=('base', 'mid')),
                  files=with_files({'base/Base.cpp': '#include "base/Base.h"\n#include "mid/Mid.h"\n#include "mid/More.h"\n',
                                   'mid/More.h': '#pragma once\n'}),
                  allowed='base -> mid  mid/Mid.h\n'),
             [['base/Base.cpp:3:', '"mid/More.h"', 'takes only mid/Mid.h']]),
            ('a line of the allowed list that is no edge',
             dict(allowed='# comment\nbase mid\n'),
             [['allowed.txt:2:', 'expected "from -> to']]),
            ('a generated source including undeclared',
             dict(graph=with_graph(gen=('gen/out', 'base')),
                  generated={'gen/out/Out.h': '#pragma once\n#include "base/Base.h"\n#include "mid/Mid.h"\n'}),
             [['Out.h:3:', '"mid/Mid.h"', 'which gen does not declare']]),
        ]
        for name, tree, expected in cases:
            with self.subTest(name):
                faults = self.faults(**tree)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, texts in zip(faults, expected):
                    for text in texts:
                        self.assertIn(text, fault)

    def test_allowed_cycles(self):
        # The cycle of the case above, allowed by either of its closing edges, with or without headers.
        graph = with_graph(base=('base', 'mid'))
        files = with_files({'base/Base.cpp': '#include "base/Base.h"\n#include "mid/Mid.h"\n'})
        for allowed in ['base -> mid\n', 'base -> mid  mid/Mid.h  # the only one\n', 'mid -> base\nsub -> base\n']:
            with self.subTest(allowed):
                self.assertEqual(self.faults(graph=graph, files=files, allowed=allowed), [])
        # One edge of the two that close the cycle through sub is not enough.
        faults = self.faults(graph=graph, files=files, allowed='mid -> base\n')
        self.assertEqual(len(faults), 1, faults)
        self.assertIn('cycle among base mid sub', faults[0])

    def test_the_command_fails_on_a_fault_and_passes_a_sound_tree(self):
        sound = MadeUpTree()
        broken = MadeUpTree(files=with_files({'mid/Mid.cpp': '#include "mid/Mid.h"\n#include "top/Top.h"\n'}))
        try:
            ok = sound.run_cli()
            self.assertEqual((ok.returncode, ok.stdout), (0, ''))
            bad = broken.run_cli()
            self.assertEqual(bad.returncode, 1)
            self.assertIn('mid/Mid.cpp:2: includes "top/Top.h" of top, which mid does not declare', bad.stdout)
            self.assertIn('layer fault', bad.stderr)
        finally:
            sound.close()
            broken.close()


if __name__ == '__main__':
    unittest.main()
