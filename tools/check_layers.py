#!/usr/bin/env python3
"""The layer check: every #include of a component's files names a header of its own folders
or of a component it declares, every declared dependency is included, and the declared graph
has no cycle but those of the allowed list.

    check_layers.py GRAPH SOURCE_ROOT ALLOWED

GRAPH is the file palun_write_component_graph writes at configure time (build/palun_components.tsv):
one line per component, "name<TAB>folders<TAB>depends<TAB>sources", lists separated by blanks.
A component's files are the .h and .cpp directly in its folders and its listed sources.

ALLOWED lists the edges that may close a cycle, one a line: "from -> to", optionally followed by
the only headers of "to" that "from" may include. Blank lines and "#" comments are ignored. An
entry that closes no cycle, or a header no longer included, is an error too: the list only shrinks.

Exits 0 when all holds, 1 with one line per fault otherwise.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def read_graph(path):
    components = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line:
                continue
            fields = (line.split('\t') + ['', '', ''])[:4]
            name, folders, depends, sources = fields
            components[name] = {
                'folders': folders.split(),
                'depends': depends.split(),
                'sources': sources.split(),
            }
    return components


def read_allowed(path):
    """{(from, to): set of headers, empty for any}, and the faults of the file itself."""
    allowed, faults = {}, []
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            m = re.match(r'^(\S+)\s*->\s*(\S+)\s*(.*)$', line)
            if not m:
                faults.append(f'{path}:{n}: expected "from -> to [header...]"')
                continue
            allowed[(m.group(1), m.group(2))] = set(m.group(3).split())
    return allowed, faults


def files_of(component, source_root):
    files = []
    for folder in component['folders']:
        d = os.path.join(source_root, folder)
        if os.path.isdir(d):
            files += sorted(os.path.join(d, e) for e in os.listdir(d)
                            if e.endswith(('.h', '.cpp')) and os.path.isfile(os.path.join(d, e)))
    for s in component['sources']:
        path = s if os.path.isabs(s) else os.path.join(source_root, s)
        if os.path.isfile(path) and path not in files:
            files.append(path)
    return files


def includes_of(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield n, m.group(1)


def cycles(nodes, edges):
    """The strongly connected components of more than one node, or with a loop (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            scc = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                scc.append(w)
                if w == v:
                    break
            if len(scc) > 1 or v in edges.get(v, ()):
                found.append(sorted(scc))

    sys.setrecursionlimit(max(1000, 4 * len(nodes)))
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return found


def reaches(edges, start, goal):
    seen, todo = set(), [start]
    while todo:
        v = todo.pop()
        if v == goal:
            return True
        if v in seen:
            continue
        seen.add(v)
        todo += edges.get(v, ())
    return False


def check(graph_path, source_root, allowed_path):
    components = read_graph(graph_path)
    allowed, faults = read_allowed(allowed_path)
    owner = {}
    for name, c in components.items():
        for folder in c['folders']:
            if folder in owner and owner[folder] != name:
                faults.append(f'folder {folder} belongs to both {owner[folder]} and {name}')
            owner[folder] = name
    for name, c in components.items():
        for d in c['depends']:
            if d not in components:
                faults.append(f'{name} declares {d}, which is no component')

    # (from, to) -> headers included along that edge
    used = {}
    for name in sorted(components):
        c = components[name]
        for path in files_of(c, source_root):
            shown = os.path.relpath(path, source_root) if path.startswith(source_root + os.sep) else path
            for n, header in includes_of(path):
                target = owner.get(os.path.dirname(header))
                if target is None or target == name:
                    continue  # outside the components (Qt, the C++ library) or its own
                if target not in c['depends']:
                    faults.append(f'{shown}:{n}: includes "{header}" of {target}, which {name} does not declare')
                    continue
                used.setdefault((name, target), set()).add(header)
                headers = allowed.get((name, target))
                if headers and header not in headers:
                    faults.append(f'{shown}:{n}: includes "{header}" of {target}; the allowed {name} -> {target} '
                                  f'takes only {", ".join(sorted(headers))}')
    for name in sorted(components):
        for d in components[name]['depends']:
            if d in components and (name, d) not in used:
                faults.append(f'{name} declares {d} but includes none of its headers')

    edges = {name: set(d for d in c['depends'] if d in components) for name, c in components.items()}
    for (a, b), headers in sorted(allowed.items()):
        if b not in edges.get(a, ()):
            faults.append(f'allowed {a} -> {b} is not declared any more: remove it from {allowed_path}')
            continue
        if not reaches(edges, b, a):
            faults.append(f'allowed {a} -> {b} closes no cycle any more: remove it from {allowed_path}')
        for h in sorted(headers - used.get((a, b), set())):
            faults.append(f'allowed {a} -> {b} names "{h}", which {a} no longer includes: remove it from {allowed_path}')
    rest = {a: set(b for b in bs if (a, b) not in allowed) for a, bs in edges.items()}
    for scc in cycles(set(components), rest):
        members = set(scc)
        ring = ', '.join(f'{a} -> {b}' for a in scc for b in sorted(rest[a]) if b in members)
        faults.append(f'cycle among {" ".join(scc)} ({ring}): not in {allowed_path}')
    return faults


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    faults = check(argv[1], os.path.abspath(argv[2]), argv[3])
    for f in faults:
        print(f)
    if faults:
        print(f'{len(faults)} layer fault(s)', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
