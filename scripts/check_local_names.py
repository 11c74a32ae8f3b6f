#!/usr/bin/env python3
"""Finds names that the unity build could mix up.

The build compiles the sources of each library and test program in batches, one compiler run a batch
(CMake's unity build). Two files of one program that each define a name of their own (in an anonymous
namespace or as `static`) then meet in one translation unit: with the same kind of entity the batch
fails to compile, but a function of another signature becomes an overload, and a call may quietly take
the other file's function. A `using namespace` at file scope reaches the files after it in the batch
the same way. This check lists every such name, so that it is given a name of its own (or the shared
value is named once, in a header) before two files ever meet.

Usage: check_local_names.py [ROOT]   (exit status 1 when a name is listed)
"""
import os
import re
import sys
from collections import defaultdict

IDENT = re.compile(r'[A-Za-z_]\w*')
KEYWORDS = {
    'const', 'constexpr', 'static', 'inline', 'extern', 'volatile', 'unsigned', 'signed', 'struct', 'class',
    'enum', 'union', 'typename', 'template', 'operator', 'return', 'auto', 'noexcept', 'override', 'final',
    'thread_local', 'mutable', 'virtual', 'explicit', 'friend', 'decltype', 'consteval', 'constinit',
}


def strip_code(text):
    """The text without comments, string and character literals and preprocessor lines."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#':
            while i < n and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n and text[i + 1] == '\n':
                    i += 1
                i += 1
            continue
        if c == '\n':
            line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith('//', i):
            while i < n and text[i] != '\n':
                i += 1
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
            out.append(' ')
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40])
        if m:
            end = text.find(')' + m.group(1) + '"', i + m.end())
            i = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""')
            continue
        if c in '"\'':
            # A quote after a digit is a digit separator (1'000).
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def split_top(text, sep):
    """Splits at `sep` outside brackets."""
    parts, depth, cur = [], 0, []
    for ch in text:
        if ch in '([{<':
            depth += 1
        elif ch in ')]}>':
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(''.join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append(''.join(cur))
    return parts


def strip_templates(head):
    head = head.strip()
    while head.startswith('template'):
        i = head.find('<')
        depth = 0
        for j in range(i, len(head)):
            if head[j] == '<':
                depth += 1
            elif head[j] == '>':
                depth -= 1
                if depth == 0:
                    head = head[j + 1:].strip()
                    break
        else:
            return head
    return head


def declared_names(head, opens_block):
    """The names a namespace-scope statement declares; `head` is its text before ';' or '{'."""
    head = strip_templates(re.sub(r'\[\[[^\]]*\]\]', ' ', head)).strip()
    if not head or head.startswith('using namespace') or head.startswith('namespace') or head.startswith('static_assert'):
        return []
    m = re.match(r'using\s+(\w+)\s*=', head)
    if m:
        return [m.group(1)]
    if head.startswith('using '):
        return []  # a using-declaration names the same entity wherever it stands
    if re.match(r'[A-Z][A-Z0-9_]*\s*\(', head):
        return []  # a macro (TEST_F, INSTANTIATE_TEST_SUITE_P)
    m = re.match(r'(?:struct|class|union)\s+(\w+)', head)
    if m and '(' not in head.split(m.group(1), 1)[0]:
        return [m.group(1)]
    if head.startswith('enum'):
        m = re.match(r'enum\s+(?:class\s+|struct\s+)?(\w+)', head)
        return [m.group(1)] if m and m.group(1) not in ('class', 'struct') else []
    if head.startswith('extern "'):
        return []
    names = []
    for k, part in enumerate(split_top(head, ',')):
        part = part.split('=', 1)[0]
        if '(' in part:
            before = part[:part.index('(')]
            if k > 0 and not before.strip():
                continue
            ids = [t for t in IDENT.findall(before) if t not in KEYWORDS]
            if 'operator' in before:
                continue
            if ids:
                names.append(ids[-1])
        else:
            part = part.split('[', 1)[0].split('{', 1)[0]
            ids = [t for t in IDENT.findall(part) if t not in KEYWORDS]
            if ids:
                names.append(ids[-1])
        if opens_block:
            break
    return names


def enumerators(body):
    names = []
    for part in split_top(body, ','):
        m = IDENT.match(part.strip())
        if m:
            names.append(m.group(0))
    return names


def scan(text):
    """Names declared at the top of anonymous namespaces or as static at namespace scope, the
    namespaces brought in by using-directives outside any function, and the top-level names of each
    named namespace (for headers)."""
    code = strip_code(text)
    local, usings = set(), set()
    named = defaultdict(set)
    stack = []  # ('anon' | 'ns:<name>' | 'block')
    stmt_start = 0
    i, n = 0, len(code)

    def at_namespace_scope():
        return all(s != 'block' for s in stack)

    def record(head, opens_block, body=None):
        names = declared_names(head, opens_block)
        if body is not None:
            names += enumerators(body)
        if not at_namespace_scope():
            return
        is_static = re.match(r'\s*(?:template\s*<[^{;]*>\s*)?static\b', head) is not None
        if stack and stack[-1] == 'anon' or is_static:
            # Names in the anonymous namespaces of different named namespaces do not meet.
            outer = '::'.join(x[3:] for x in stack if x.startswith('ns:'))
            local.update((outer + '::' + name) if outer else name for name in names)
        elif stack and stack[-1].startswith('ns:'):
            named[stack[-1][3:]].update(names)

    while i < n:
        c = code[i]
        if c == '{':
            head = code[stmt_start:i]
            m = re.search(r'\bnamespace\s*([\w:]*)\s*$', head)
            if m and at_namespace_scope():
                stack.append('ns:' + m.group(1) if m.group(1) else 'anon')
                i += 1
                stmt_start = i
                continue
            if at_namespace_scope() and re.match(r'\s*extern\s*"C"\s*$', head):
                i += 1
                stmt_start = i
                continue
            # Find the matching brace.
            depth, j = 0, i
            while j < n:
                if code[j] == '{':
                    depth += 1
                elif code[j] == '}':
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            body = code[i + 1:j]
            stripped = head.strip()
            is_enum = re.search(r'\benum\b[^;()]*$', stripped) is not None and '=' not in stripped
            is_init = stripped.endswith('=') or re.search(r'[\w\]>)]\s*$', stripped) and '(' not in stripped and not re.match(
                r'(struct|class|union|enum)\b', strip_templates(stripped))
            record(head, True, body if is_enum else None)
            i = j + 1
            # What follows a class or an initialiser up to ';' belongs to the same statement.
            if is_init or re.match(r'(struct|class|union|enum)\b', strip_templates(stripped)):
                k = code.find(';', i)
                nxt = code.find('{', i)
                if k >= 0 and (nxt < 0 or k < nxt) and code[i:k].strip() and not is_init:
                    outer = '::'.join(x[3:] for x in stack if x.startswith('ns:'))
                    for name in declared_names('int ' + code[i:k], False):
                        if at_namespace_scope() and stack and stack[-1] == 'anon':
                            local.add((outer + '::' + name) if outer else name)
                if is_init and k >= 0:
                    i = k + 1
            stmt_start = i
            continue
        if c == '}':
            if stack:
                stack.pop()
            i += 1
            stmt_start = i
            continue
        if c == ';':
            head = code[stmt_start:i]
            m = re.match(r'\s*using\s+namespace\s+([\w:]+)\s*$', head)
            if m and at_namespace_scope():
                usings.add(m.group(1).lstrip(':'))
            else:
                record(head, False)
            i += 1
            stmt_start = i
            continue
        i += 1
    return local, usings, named


def group_of(rel):
    """The program a source file is compiled into, as far as collisions go."""
    parts = rel.split('/')
    if parts[0] == 'src':
        return 'src/' + (parts[1] if len(parts) > 2 else '')
    if parts[0] == 'tests':
        if parts[1] in ('common', 'driver', 'tools'):
            return 'tests/' + parts[1]
        kind = 'threads' if rel.endswith('ThreadTest.cpp') else 'tests'
        return 'tests/%s/%s' % (parts[1], kind)
    if parts[0] in ('bench', 'fuzz'):
        return rel  # one program a file
    return parts[0]


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    headers_ns = defaultdict(set)
    files = []
    for top in ('src', 'tests', 'tools', 'bench', 'fuzz'):
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                if name.endswith('.h'):
                    with open(path, encoding='utf-8', errors='replace') as f:
                        for ns, ids in scan(f.read())[2].items():
                            headers_ns[ns].update(ids)
                elif name.endswith('.cpp'):
                    files.append(rel)
    groups = defaultdict(list)
    for rel in sorted(files):
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            local, usings, _ = scan(f.read())
        groups[group_of(rel)].append((rel, local, usings))
    problems = []
    for group, members in sorted(groups.items()):
        owners = defaultdict(list)
        for rel, local, _ in members:
            for name in local:
                owners[name].append(rel)
        for name, where in sorted(owners.items()):
            if len(where) > 1:
                problems.append('%s: %s is local to %s' % (group, name, ', '.join(where)))
        for rel, _, usings in members:
            for ns in sorted(usings):
                for name in sorted(headers_ns.get(ns, ())):
                    others = [o for key, where in owners.items() if key.split('::')[-1] == name for o in where
                              if o != rel]
                    if others:
                        problems.append('%s: %s (brought in by "using namespace %s" in %s) is local to %s' %
                                        (group, name, ns, rel, ', '.join(others)))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
