#!/usr/bin/env python3
"""Checks that the documents render as written and that their pointers lead
somewhere: in README.md and docs/*.md every fenced code block is closed,
every relative link names a file or directory of the checkout, and every
#anchor of a link names a heading of its target; in the manual page every
section that the page or a document points to ("see FILES", "EXIT STATUS
in the manual page") is a section of the page.

It first runs itself on a few small broken documents and fails unless it
finds each fault there.

Usage: tests/docs/check_docs.py [repository root]
Prints each problem as FILE:LINE: text; the exit status is 1 when there
was any.
"""

import os
import re
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MAN_PAGE = os.path.join("man", "schemon.1")

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})(.*)$")
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)[ \t]*#*[ \t]*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.S)
# [text](target) and ![alt](target); the target may be <...> and may carry
# a title after a blank.
INLINE_LINK = re.compile(r"!?\[([^\]]*)\]\(\s*(<[^>]*>|[^)\s]*)(?:\s+[^)]*)?\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def markdown_files(root):
    files = ["README.md"]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        files += sorted(
            os.path.join("docs", name) for name in os.listdir(docs)
            if name.endswith(".md"))
    return [f for f in files if os.path.isfile(os.path.join(root, f))]


def prose_lines(lines):
    """Yields (number, line) of the lines outside fenced code blocks, and
    returns through the list it yields last the number of the line that
    opened a block left open (0 when every block is closed)."""
    fence = None
    opened = 0
    for number, line in enumerate(lines, 1):
        match = FENCE.match(line)
        if fence is None:
            if match and not (match.group(1)[0] == "`" and "`" in match.group(2)):
                fence = match.group(1)
                opened = number
                continue
            yield number, line
        elif (match and match.group(1)[0] == fence[0]
              and len(match.group(1)) >= len(fence)
              and match.group(2).strip() == ""):
            fence = None
    yield 0, opened if fence is not None else 0


def split_prose(lines):
    """Returns the prose lines as (number, line) and the line of a block
    left open (0 when none)."""
    prose = list(prose_lines(lines))
    return prose[:-1], prose[-1][1]


def heading_text(raw):
    """The text a heading shows: code spans, links and emphasis reduced to
    their text."""
    text = CODE_SPAN.sub(lambda m: m.group(2), raw)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"[*_]{1,3}(\S(?:.*?\S)?)[*_]{1,3}", r"\1", text)
    return text


def slug(text):
    """The anchor of a heading as the common Markdown renderers make it:
    lower case, punctuation dropped, each blank a hyphen."""
    text = heading_text(text).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(lines):
    """The anchors of the headings of a document, duplicates numbered."""
    prose, _ = split_prose(lines)
    seen = {}
    result = set()
    for _, line in prose:
        match = ATX_HEADING.match(line)
        if not match:
            continue
        base = slug(match.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        result.add(base if count == 0 else "%s-%d" % (base, count))
    return result


def read_lines(path):
    with open(path, encoding="utf-8") as handle:
        return handle.read().split("\n")


def paragraphs(prose):
    """Joins consecutive prose lines into paragraphs, so that a link whose
    text runs over a line break is found; yields (first line number,
    text)."""
    start, block = 0, []
    for number, line in prose + [(0, "")]:
        if block and (not line.strip() or number != start + len(block)):
            yield start, "\n".join(block)
            block = []
        if line.strip():
            if not block:
                start = number
            block.append(line)


def blank_code_spans(text):
    """The text with its code spans blanked out, line breaks kept."""
    return CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def link_targets(first, text):
    """The (line number, target) of the links of a paragraph that starts at
    line first, code spans left out."""
    text = blank_code_spans(text)
    found = []
    for match in INLINE_LINK.finditer(text):
        found.append((first + text.count("\n", 0, match.start(2)),
                      match.group(2)))
    for offset, line in enumerate(text.split("\n")):
        definition = REFERENCE_DEFINITION.match(line)
        if definition:
            found.append((first + offset, definition.group(1)))
    return [(n, t[1:-1] if t.startswith("<") and t.endswith(">") else t)
            for n, t in found]


def check_markdown(root, name, problems, anchor_cache):
    path = os.path.join(root, name)
    lines = read_lines(path)
    prose, open_fence = split_prose(lines)
    if open_fence:
        problems.append("%s:%d: code block opened here is never closed" %
                        (name, open_fence))
    for first, text in paragraphs(prose):
        for number, target in link_targets(first, text):
            if not target or SCHEME.match(target):
                continue
            file_part, _, anchor = target.partition("#")
            if file_part:
                resolved = os.path.normpath(
                    os.path.join(os.path.dirname(path), file_part))
                if not os.path.exists(resolved):
                    problems.append("%s:%d: link to %s: no such file" %
                                    (name, number, target))
                    continue
            else:
                resolved = path
            if not anchor or not resolved.endswith(".md"):
                continue
            if resolved not in anchor_cache:
                anchor_cache[resolved] = anchors(read_lines(resolved))
            if anchor not in anchor_cache[resolved]:
                problems.append("%s:%d: link to %s: no such heading" %
                                (name, number, target))


def man_sections(text):
    """The names of the sections and subsections of a manual page."""
    names = set()
    for match in re.finditer(r"^\.S[HS]\s+(.+)$", text, re.M):
        names.add(match.group(1).strip().strip('"'))
    return names


def check_man_page(root, documents, problems):
    path = os.path.join(root, MAN_PAGE)
    if not os.path.isfile(path):
        return
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    sections = man_sections(text)
    # "(see" on one line and the section's name in bold on the next.
    for match in re.finditer(r"\bsee\n\.BR?\s+\"?([A-Z][A-Z ]*[A-Z])\b", text):
        if match.group(1) not in sections:
            number = text.count("\n", 0, match.start()) + 2
            problems.append("%s:%d: no section %s" %
                            (MAN_PAGE, number, match.group(1)))
    pointer = re.compile(
        r"\b([A-Z][A-Z]+(?: [A-Z][A-Z]+)*) in the manual page")
    for name in documents:
        for number, line in enumerate(read_lines(os.path.join(root, name)), 1):
            for match in pointer.finditer(line):
                if match.group(1) not in sections:
                    problems.append("%s:%d: the manual page has no section %s"
                                    % (name, number, match.group(1)))


def check(root):
    problems = []
    documents = markdown_files(root)
    anchor_cache = {}
    for name in documents:
        check_markdown(root, name, problems, anchor_cache)
    check_man_page(root, documents, problems)
    return problems


# Small checkouts, each with the faults the check must report (by the
# start of each problem's text) and nothing else.
SELF_TESTS = [
    ("a code block left open",
     {"README.md": "# T\n\n```sh\necho\n\n## After\n"},
     ["README.md:3: code block opened here"]),
    ("a closed block, a longer fence and a tilde fence",
     {"README.md": "# T\n\n````\n```\n````\n\n~~~\nx\n~~~\n"},
     []),
    ("a link to a missing file, one in a code span and one in a block",
     {"README.md": "# T\n\nSee [a](docs/missing.md), `[b](nowhere.md)`.\n"
                   "```\n[c](nowhere.md)\n```\n"},
     ["README.md:3: link to docs/missing.md: no such file"]),
    ("links whose text runs over a line break",
     {"README.md": "# T\n\nSee [the\nfile](docs/missing.md) and [the other\n"
                   "one](README.md), `a code\nspan [x](y.md)`.\n"},
     ["README.md:4: link to docs/missing.md: no such file"]),
    ("anchors of another document and of the same one",
     {"README.md": "# T\n\n## Moving a database: `export` and `import`\n\n"
                   "[x](docs/a.md#large-networks) [y](docs/a.md#when-a-step-fails)"
                   " [z](#moving-a-database-export-and-import) [w](#t-1)\n",
      "docs/a.md": "# A\n\n## Large networks\n\n    # not a heading\n"},
     ["README.md:5: link to docs/a.md#when-a-step-fails: no such heading",
      "README.md:5: link to #t-1: no such heading"]),
    ("a link that leaves docs/ for the checkout, and external ones",
     {"README.md": "# T\n",
      "docs/a.md": "[r](../README.md) [h](https://example.net/x.md) "
                   "[m](mailto:a@b)\n"},
     []),
    ("manual page sections named by the page and by the documents",
     {"README.md": "See EXIT STATUS in the manual page, and FILES in the "
                   "manual page.\n",
      "man/schemon.1": ".SH FILES\n(see\n.BR FILES )\n(see\n.BR CONFIGURATION )\n"
                       "(see\n.BR \"EXIT STATUS\" ) (see\n.B \"SEE ALSO\"\n"
                       ".SH EXIT STATUS\n"},
     ["man/schemon.1:5: no section CONFIGURATION",
      "man/schemon.1:8: no section SEE ALSO"]),
]


def self_test():
    failures = []
    for title, files, expected in SELF_TESTS:
        with tempfile.TemporaryDirectory() as root:
            for name, content in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(name)),
                            exist_ok=True)
                with open(os.path.join(root, name), "w",
                          encoding="utf-8") as handle:
                    handle.write(content)
            found = check(root)
            matched = all(any(p.startswith(e) for p in found) for e in expected)
            if not matched or len(found) != len(expected):
                failures.append("self-test \"%s\": expected %s, found %s" %
                                (title, expected, found))
    return failures


def main():
    problems = self_test()
    problems += check(ROOT)
    for problem in problems:
        print(problem)
    print("%d problem(s) in the documents" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
