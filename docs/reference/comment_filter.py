#!/usr/bin/env python3
"""Doxygen's input filter for our headers: reads their plain // comments as documentation.

The headers document themselves in plain // comments, by one convention: a file opens with a
comment that says what the file holds; a comment block directly above a declaration (no
blank line between) documents that declaration; a comment after a member or an enumerator on
its line documents that member; a line "// --- Name ---" heads a section of a class. This
filter rewrites those comments into Doxygen's forms and leaves every other line as it is, line
for line, so that Doxygen's warnings name the lines of the header itself:

- the opening comment becomes the file's documentation, and the documentation of the class
  that it names first ("TSprite: ...") when that class has no comment of its own;
- a block above a declaration at namespace or class scope becomes ///, a comment after a
  member ///<; comments inside function bodies, above access specifiers, before a blank line
  or a closing brace stay plain comments;
- a setter or getter without a comment of its own, on the line right after a documented
  accessor of the same property, shares that documentation (X() / SetX() pairs);
- the characters that Doxygen would read as commands or markup are escaped, outside `code`
  spans and indented code.

Usage (as Doxygen calls it): comment_filter.py HEADER
"""

import re
import sys

SCOPE_HEAD = re.compile(r"\b(namespace|class|struct|union|enum)\b")
ACCESS = re.compile(r"^(public|protected|private)\s*:")
FORWARD = re.compile(r"^(class|struct)\s+\w+\s*;")
SECTION = re.compile(r"^//\s*---")
NAMED_CLASS = re.compile(r"^(?:class|struct)\s+(\w+)\b[^;]*$")
HEADER_NAME = re.compile(r"^(\w+)\b(?: and \w+)*:")
ACCESSOR = re.compile(r"^(?:[\w:<>,&*\s]+?\s+[&*]*)?(\w+)\s*\(")
# Names of one property or one piece of data: X / SetX / GetX, ReadX / WriteX, LoadX / SaveX.
PAIRS = (("Read", "Write"), ("Load", "Save"), ("Get", "Set", ""))
ESCAPED = re.compile(r"([\\@<>&#%$])")


def code_positions(line):
    """The positions of the line's characters that are code: outside string and character
    literals (a digit separator, 1'000, starts none)."""
    i, quote = 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c == '"' or (c == "'" and not (i > 0 and line[i - 1].isalnum())):
            quote = c
        else:
            yield i
        i += 1


def split_code_comment(line):
    """The code of a line and its // comment (None without one)."""
    for i in code_positions(line):
        if line.startswith("//", i):
            return line[:i], line[i:]
    return line, None


def escape_text(text):
    """Escapes markup characters outside `code` spans."""
    parts = text.split("`")
    for k in range(0, len(parts), 2):
        parts[k] = ESCAPED.sub(r"\\\1", parts[k])
    return "`".join(parts)


def comment_body(comment):
    return comment[2:]


def doc_lines(block, lead):
    """The comment lines of a block as /// lines; lines indented four more are code."""
    bodies = [comment_body(line.lstrip()) for line in block]
    out = []
    for line, body in zip(block, bodies):
        indent = line[: len(line) - len(line.lstrip())]
        text = body
        code = re.match(r"^ {5,}", body) is not None
        out.append(indent + lead + (text if code else escape_text(text)))
    return out


class Scopes:
    """Which braces are open: namespace or class scopes, or bodies of anything else."""

    def __init__(self):
        self.stack = []
        self.statement = ""

    def documentable(self):
        return all(self.stack)

    def in_enum(self):
        return bool(self.stack) and self.stack[-1] == "enum"

    def feed(self, code):
        for i in code_positions(code):
            c = code[i]
            if c == "{":
                head = SCOPE_HEAD.search(self.statement)
                self.stack.append(head.group(1) if head and "(" not in self.statement else None)
                self.statement = ""
            elif c == "}":
                if self.stack:
                    self.stack.pop()
                self.statement = ""
            elif c == ";":
                self.statement = ""
            else:
                self.statement += c
        self.statement += " "


def open_group(line):
    """The line with a member group opened before its text, after its indentation."""
    text = line.lstrip()
    return line[: len(line) - len(text)] + "/** @{ */ " + text


def run_kind(line):
    """What makes declarations one run under one comment: constants of one type, or aliases."""
    code = split_code_comment(line)[0].strip()
    m = re.match(r"^(?:inline\s+)?constexpr\s+([\w:<>]+)\s+\w+\s*=.*;$", code)
    if m:
        return "constexpr " + m.group(1)
    if re.match(r"^using\s+\w+\s*=.*;$", code):
        return "using"
    return None


def uniform_run_end(lines, first):
    """The last line of the run of like declarations that starts at first (first itself when
    the next line is no declaration of the same kind): the comment above such a run (the
    window messages, the handle types) speaks of all of them."""
    kind = run_kind(lines[first])
    last = first
    while kind and last + 1 < len(lines) and run_kind(lines[last + 1]) == kind:
        last += 1
    return last


def ends_member(code, in_enum):
    """Whether a line's code ends a member (or, in an enumeration, an enumerator)."""
    code = code.rstrip()
    return code.endswith((";", ",")) or (in_enum and bool(re.search(r"\w$", code)))


def accessor_name(code):
    """The property that a member function's name names, with its family: Name, SetName and
    GetName give ("", "Name"), ReadData and WriteData ("Read", "Data")."""
    m = ACCESSOR.match(code.strip())
    if not m:
        return None
    name = m.group(1)
    for family in PAIRS:
        for prefix in family:
            if prefix and name.startswith(prefix) and (name == prefix or name[len(prefix)].isupper()):
                return (family[0], name[len(prefix) :])
    return ("Get", name)


def filter_header(lines, path):
    out = list(lines)
    scopes = Scopes()
    n = len(lines)
    i = 0
    seen_code = False
    header_doc = None  # (first, last) line indexes of the file's opening comment
    documented = {}  # declaration line -> first line of the comment it got
    last_doc_name = None  # the property named by the previous declaration line, if documented
    while i < n:
        stripped = lines[i].strip()
        if stripped.startswith("//"):
            first = i
            while i < n and lines[i].strip().startswith("//"):
                i += 1
            block = list(range(first, i))
            following = lines[i].strip() if i < n else ""
            if not seen_code and header_doc is None:
                header_doc = (first, i - 1)
                continue
            while block and SECTION.match(lines[block[0]].strip()):
                block.pop(0)
            if (
                block
                and scopes.documentable()
                and following
                and not following.startswith(("}", "#", "//"))
                and not ACCESS.match(following)
                and not FORWARD.match(following)
                and not re.match(r"^namespace\b", following)
            ):
                for k, text in zip(block, doc_lines([lines[k] for k in block], "///")):
                    out[k] = text
                documented[i] = block[0]
                last = uniform_run_end(lines, i) if scopes.documentable() else i
                if last > i:
                    out[block[0]] = open_group(out[block[0]])
                    out[last] += " /** @} */"
            last_doc_name = None
            continue
        if stripped:
            seen_code = seen_code or not stripped.startswith("#")
            code, comment = split_code_comment(lines[i])
            at_scope = scopes.documentable()
            name = accessor_name(code) if at_scope else None
            if at_scope and i not in documented and name and name == last_doc_name and not comment:
                # X() and SetX() side by side: one member group, whose documentation (the
                # comment above the first) Doxygen gives to both.
                start = documented[i - 1]
                out[start] = open_group(out[start])
                out[i] = lines[i] + " /** @} */"
                last_doc_name = None
            elif comment is not None and at_scope and ends_member(code, scopes.in_enum()):
                out[i] = code + "///<" + escape_text(comment_body(comment))
                last_doc_name = None
            else:
                last_doc_name = name if (at_scope and i in documented) else None
            scopes.feed(code)
        else:
            last_doc_name = None
        i += 1
    if header_doc is not None:
        first, last = header_doc
        text = [escape_text(comment_body(lines[k].strip())).strip() for k in range(first, last + 1)]
        named = HEADER_NAME.match(text[0])
        names = {named.group(1)} if named else set()
        names.add(re.sub(r"\.h$", "", path.rsplit("/", 1)[-1]))
        out[first] = "/** @file " + path + " " + text[0]
        for k in range(first + 1, last + 1):
            out[k] = " " + text[k - first]
        out[last] += " */"
        for k in range(last + 1, n):
            m = NAMED_CLASS.match(lines[k].strip())
            if m and m.group(1) in names and k not in documented and "{" in lines[k]:
                out[k] = "/** @copydoc " + path + " */ " + lines[k]
                break
    return out


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    # Named as a program includes it: tavistel/toolkit/Spriteob.h.
    shown = re.sub(r"^(?:.*/)?src/", "", path.replace("\\", "/"))
    sys.stdout.write("\n".join(filter_header(lines, shown)))


if __name__ == "__main__":
    main()
