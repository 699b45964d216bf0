"""The product's layers as the build sees them: each folder includes only the folders below
it, no folder reaches itself again through others, a seam's folder is included only from the
files on its side of the seam, and platform code sits in its folder's namespace. Includes are
resolved as the compiler does: beside the including file first (so "../app/X.h" counts as
app), then from the source root. Run from anywhere:

    python3 tests/tools/check_layers.py [SOURCE_DIR]

Prints each upward include, cycle and misplaced namespace, and exits 1 if there is one."""

import os
import re
import sys

# Lowest first. A folder may include its own headers and those of any folder listed before it
# in its own group or an earlier one, never a later one.
LAYERS = [
    ["res"],
    ["platform/base", "platform/com", "platform/v4l2", "platform/a11y", "platform/speech"],
    ["platform/sim"],
    ["platform/backends"],
    ["platform/devices"],
    ["platform/media"],
    ["platform"],
    ["graph"],
    ["capture"],
    ["reading"],
    ["device"],
    ["res/manual", "res/desktop"],
    ["app"],
]
# Folders behind a seam: included only from files whose path starts with one of the prefixes
# (and from the folder itself). The simulated magnifier is reached only through the simulated
# backends and devices, never by the code the real device runs through.
SEAMS = {
    "platform/sim": ("platform/backends/Sim", "platform/devices/Sim"),
}
RANK = {folder: rank for rank, group in enumerate(LAYERS) for folder in group}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
NAMESPACE = re.compile(r"^namespace ([\w:]+) \{$(.*?)^\}", re.MULTILINE | re.DOTALL)
DECLARATION = re.compile(r"^\s*((class|struct) \w+;)?\s*$")


def folder_of(path):
    """The layer a file belongs to: its folder, or its platform or res subfolder."""
    parts = path.split("/")
    if parts[0] in ("platform", "res") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def product_files(root):
    for top in sorted({f.split("/")[0] for f in RANK}):
        for directory, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(directory, name), root)


def resolved(root, path, name):
    """The header an include names, relative to the root, as the compiler finds it: beside
    the including file first, then from the root; None for a header that is not the
    product's (a system or generated one), or one outside the tree."""
    for base in (os.path.dirname(path), ""):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return None if candidate.startswith("..") else candidate.replace(os.sep, "/")
    return None


def include_edges(root):
    """(including file, included header) for every include of a product header."""
    for path in product_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for name in INCLUDE.findall(source.read()):
                header = resolved(root, path, name)
                if header:
                    yield path, header


def cycles(edges):
    """Each set of folders that reach each other, as a sorted list (Tarjan)."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in graph[node]:
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def namespace_problems(root):
    """Platform code lives in the namespace of its folder (platform/media: platform::media);
    another folder's namespace may only be opened to declare its classes ahead."""
    out = []
    for path in product_files(root):
        folder = folder_of(path)
        if not folder.startswith("platform"):
            continue
        own = folder.replace("/", "::")
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for name, body in NAMESPACE.findall(source.read()):
                if name != own and not all(DECLARATION.match(line) for line in body.split("\n")):
                    out.append("%s: namespace %s in %s, not %s" % (path, name, folder, own))
    return out


def problems(root):
    out, folder_edges, file_edges = namespace_problems(root), set(), set()
    for path, header in include_edges(root):
        a, b = folder_of(path), folder_of(header)
        file_edges.add((path, header))
        if a == b:
            continue
        if b in SEAMS and not path.startswith(SEAMS[b]):
            out.append("%s includes %s: %s is reached only from %s" % (
                path, header, b, ", ".join(p + "*" for p in SEAMS[b])))
        if a not in RANK or b not in RANK:
            out.append("%s includes %s: a folder without a layer" % (path, header))
            continue
        folder_edges.add((a, b))
        if RANK[b] > RANK[a]:
            out.append("%s includes %s: upward (%s is above %s)" % (path, header, b, a))
    for group in cycles(folder_edges):
        out.append("folders in a cycle: " + " -> ".join(group))
    for group in cycles(file_edges):
        out.append("headers in a cycle: " + " -> ".join(group))
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    found = problems(os.path.abspath(root))
    for line in found:
        print(line)
    print("%d layering problem(s)" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
