#!/usr/bin/env python3
"""Fails when the engineering guide (docs/guide/*.md) or a README names a
path of the repository that is not there, so that a file moved or renamed
takes its mentions along. Lists each as "document:line: path".

What counts as a path of the repository:
- a link's target ([text](target)): relative to the document, as Markdown
  reads it; web addresses and anchors are not paths;
- a code span (`text`) without blanks that holds a "/", once quotes or angle
  brackets around it are dropped: its first folder must name something kept
  in the repository beside the document or in a folder above it, up to the
  root (`janelas/PreviaImpressao` in Client/README.md, `shared/modGlobal.h`
  anywhere). A span whose first folder names nothing there is no path of
  the repository: a system path (/var/lib/portaris), a build output
  (build/bin/Portaris: the build folder is not kept), a format (dd/mm/yyyy).
  Spans with wildcards or placeholders (* ? < > { } $ %, a folder "..."),
  with "..", or absolute are not checked either.
A path is there when, from the document's folder or one above it, it names
a kept file or folder, or a kept file once an extension is added
(`janelas/PreviaImpressao` for PreviaImpressao.h). "Kept" is what git
tracks, with the files not yet added that it does not ignore.
"""

import argparse
import pathlib
import re
import subprocess
import sys

CODE = re.compile(r"(`+)(.+?)\1")
LINK = re.compile(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
NOT_CHECKED = set("*?<>{}$%|\\")


def kept_paths(root):
    out = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         cwd=root, check=True, capture_output=True).stdout
    files = {f for f in out.decode().split("\0") if f}
    folders = set()
    for f in files:
        parts = f.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            folders.add("/".join(parts[:i]))
    return files, folders


class Repository:
    def __init__(self, root):
        self.files, self.folders = kept_paths(root)
        self.stems = {}
        for f in self.files:
            stem, dot, _ = f.rpartition(".")
            if dot and "/" not in f[len(stem):]:
                self.stems.setdefault(stem, f)

    def exists(self, path):
        path = path.rstrip("/")
        return path in self.files or path in self.folders or path in self.stems

    def names_something(self, path):
        return path in self.files or path in self.folders


def join(folder, path):
    return f"{folder}/{path}" if folder else path


def ancestors(document):
    folder = str(pathlib.PurePosixPath(document).parent)
    folder = "" if folder == "." else folder
    while True:
        yield folder
        if not folder:
            return
        folder = folder.rpartition("/")[0]


def candidate_span(text):
    text = text.strip()
    if len(text) >= 2 and text[0] + text[-1] in ('""', "<>", "''"):
        text = text[1:-1]
    if text.startswith("./"):
        text = text[2:]
    if "/" not in text or any(c.isspace() for c in text) or "://" in text:
        return None
    if text.startswith(("/", "~")) or NOT_CHECKED & set(text):
        return None
    if {"..", "...", "\u2026"} & set(text.split("/")):
        return None
    return text


def missing_span(repo, document, path):
    """True when the span is a path of the repository that is not there."""
    first = path.split("/")[0]
    folders = list(ancestors(document))
    if not any(repo.names_something(join(f, first)) for f in folders):
        return False
    return not any(repo.exists(join(f, path)) for f in folders)


def missing_link(repo, document, target):
    target = target.split("#")[0]
    if not target or "://" in target or target.startswith(("mailto:", "/")):
        return False
    folder = next(ancestors(document))
    parts = []
    for part in join(folder, target).split("/"):
        if part == "..":
            if not parts:
                return True
            parts.pop()
        elif part not in ("", "."):
            parts.append(part)
    resolved = "/".join(parts)
    return resolved != "" and not repo.exists(resolved)


def documents(repo):
    for f in sorted(repo.files):
        if f.startswith("docs/guide/") and f.endswith(".md"):
            yield f
        elif f == "README.md" or f.endswith("/README.md"):
            yield f


def check(root):
    repo = Repository(root)
    found = []
    for document in documents(repo):
        fenced = False
        lines = (root / document).read_text(encoding="utf-8").splitlines()
        for number, line in enumerate(lines, 1):
            if line.lstrip().startswith("```"):
                fenced = not fenced
                continue
            if fenced:
                continue
            for target in LINK.findall(line):
                if missing_link(repo, document, target):
                    found.append(f"{document}:{number}: {target}")
            for _, span in CODE.findall(line):
                path = candidate_span(span)
                if path and missing_span(repo, document, path):
                    found.append(f"{document}:{number}: {path}")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root", nargs="?", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parents[1],
                        help="the repository (default: the one this script is in)")
    found = check(parser.parse_args().root.resolve())
    if found:
        print("check-doc-paths: the guide and the READMEs name paths that are not in the "
              "repository (moved or renamed?):", file=sys.stderr)
        for f in found:
            print(f"  {f}", file=sys.stderr)
        return 1
    print("check-doc-paths: every path named is there")
    return 0


if __name__ == "__main__":
    sys.exit(main())
