#!/usr/bin/env python3
"""Fails when two source files of one library define a file-local name alike.

The libraries compile in batches (CMake's unity build): a batch is one
translation unit, so what a file declares in its anonymous namespace, or as a
static or constant at namespace scope, is seen by the files after it in its
batch. Two such helpers of one name then meet: a function becomes an overload
of the other (a call may silently bind to the other file's helper), a class or
variable a redefinition. Which files share a batch follows the order of the
file list, so the names are kept unique across the whole library.

Two more things a file hands on to the files after it in its batch: a macro it
leaves defined renames that word in them, and a `using namespace X;` at
namespace scope lets their unqualified calls find X's functions, so that a
call may bind to another function batched than alone. A macro is reported
when another file of the library uses or defines its name (one that is
#undef'd at the end of its file leaks nothing); a namespace brought in when
another file calls a function of that name unqualified without bringing in X
itself (X's functions are read from the library's headers and sources).

    file-local-names.py [--stamp FILE] LIST_FILE ...

Each LIST_FILE names a library's source files, one a line (CMake writes them);
files whose line starts with '!' are compiled alone and are left out. Prints
every shared name with its files and exits 1 when there is one.
"""
import os
import re
import sys
from collections import defaultdict

TOKEN = re.compile(r"""
      (?P<id>[A-Za-z_]\w*)
    | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
    | (?P<punct>::|->|[{}()\[\];,=<>:~&*])
    | (?P<other>\S)
""", re.VERBOSE)

KEYWORDS_BEFORE_NAME = {
    "const", "constexpr", "static", "inline", "extern", "volatile", "mutable",
    "thread_local", "unsigned", "signed", "typename", "noexcept", "override",
    "final", "template", "operator", "return", "decltype", "sizeof", "alignas",
    "explicit", "virtual", "friend", "auto", "void", "int", "char", "bool",
    "float", "double", "long", "short", "wchar_t", "size_t",
}

# Words a call may follow.
CALL_KEYWORDS = {"return", "else", "throw", "case", "do", "co_return", "co_yield", "and", "or", "not"}


SKIPPED = re.compile(r"""
      (?P<directive>^[ \t]*\#(?:\\\n|[^\n])*)
    | (?P<line>//[^\n]*)
    | (?P<block>/\*.*?(?:\*/|\Z))
    | (?P<raw>\b(?:u8|[uUL])?R"(?P<delim>[^(\s]{0,16})\(.*?(?:\)(?P=delim)"|\Z))
    | (?P<number>\b\d[\w']*)
    | (?P<quoted>(?:\b(?:u8|[uUL]))?(?P<q>["'])(?:\\.|[^\\\n])*?(?:(?P=q)|$))
""", re.VERBOSE | re.MULTILINE | re.DOTALL)


def strip(text):
    """The text without comments, literals and preprocessor lines (newlines kept)."""
    def blank(m):
        if m.lastgroup == "number":
            return "0"
        lines = "\n" * m.group().count("\n")
        return lines if m.lastgroup in ("directive", "line", "block") else ' "" ' + lines
    return SKIPPED.sub(blank, text)


def tokens(text):
    line = 1
    pos = 0
    for m in TOKEN.finditer(text):
        line += text.count("\n", pos, m.start())
        pos = m.start()
        yield m.group(), line


def declared_name(statement):
    """The name a namespace-scope declaration (a list of (token, line)) introduces, if any."""
    toks = [t for t, _ in statement]
    if not toks:
        return None
    # Leading template heads.
    while toks and toks[0] == "template":
        depth, k = 0, 1
        while k < len(toks):
            if toks[k] == "<":
                depth += 1
            elif toks[k] == ">":
                depth -= 1
                if depth == 0:
                    break
            k += 1
        toks = toks[k + 1:]
        statement = statement[-len(toks):] if toks else []
    if not toks:
        return None
    if toks[0] == "using":
        # using Name = ...; (a using-declaration or directive names nothing new)
        if len(toks) > 2 and toks[2] == "=":
            return statement[1]
        return None
    if toks[0] in ("static_assert", "namespace"):
        return None
    for k, t in enumerate(toks):
        if t in ("class", "struct", "union", "enum"):
            j = k + 1
            while j < len(toks) and toks[j] in ("class", "struct", "alignas"):
                j += 1
            if j < len(toks) and re.match(r"[A-Za-z_]\w*$", toks[j]):
                # An elaborated type in a declaration of something else is followed by a name.
                nxt = toks[j + 1] if j + 1 < len(toks) else ""
                if nxt in ("{", ":", "final", ";", ""):
                    return statement[j]
            break
        if t not in KEYWORDS_BEFORE_NAME:
            break
    if toks[0] == "typedef":
        for k in range(len(toks) - 1, 0, -1):
            if re.match(r"[A-Za-z_]\w*$", toks[k]):
                return statement[k]
        return None
    # A function or a variable: the last plain name before the first '(' '=' '{' '['
    # or ';' outside angle brackets, and not after 'operator'.
    depth = 0
    last = None
    for k, t in enumerate(toks):
        if t == "<":
            depth += 1
        elif t == ">" and depth:
            depth -= 1
        elif depth == 0 and t in ("(", "=", "{", "[", ";", ","):
            break
        elif depth == 0 and t == "operator":
            return None
        elif depth == 0 and re.match(r"[A-Za-z_]\w*$", t) and t not in KEYWORDS_BEFORE_NAME:
            last = k
        elif depth == 0 and t == "::":
            last = None  # a qualified name defines a member declared elsewhere
    if last is None or last == 0:
        return None  # no type before the name: a macro's use, not a declaration
    if last + 1 < len(toks) and toks[last + 1] == "::":
        return None
    if last > 0 and toks[last - 1] == "::":
        return None
    return statement[last]


MACRO = re.compile(r"^[ \t]*#[ \t]*(define|undef)[ \t]+([A-Za-z_]\w*)", re.MULTILINE)
COMMENT = re.compile(r"//[^\n]*|/\*.*?(?:\*/|\Z)", re.DOTALL)


def leaked_macros(raw):
    """{name: line} of the macros the file leaves defined at its end."""
    text = COMMENT.sub(lambda m: "\n" * m.group().count("\n"), raw)
    defined = {}
    for m in MACRO.finditer(text):
        if m.group(1) == "define":
            defined[m.group(2)] = text.count("\n", 0, m.start()) + 1
        else:
            defined.pop(m.group(2), None)
    return defined


class Scan:
    """What one file declares and uses at namespace scope."""

    def __init__(self, path):
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        self.macros = leaked_macros(raw)
        text = strip(raw)
        self.locals = []
        # Namespaces brought in at namespace scope: [(namespace as written, the
        # full path of the namespace the directive stands in, line)].
        self.directives = []
        # Functions declared in each namespace, by its full path ('' the global
        # one, 'Engine::Platform' a nested one): {namespace: set of names}.
        self.functions = defaultdict(set)
        # Every namespace the file opens, by its full path.
        self.namespaces = set()
        # Every word, and the words called unqualified with the namespace the
        # call stands in: {(name, namespace): first line}.
        self.words = set()
        self.calls = {}
        toks = list(tokens(text))
        for tok, _ in toks:
            if re.match(r"[A-Za-z_]\w*$", tok):
                self.words.add(tok)
        _scan(toks, self)


def file_local_names(path):
    """[(name, line)] of what the file declares with internal linkage at namespace scope."""
    return Scan(path).locals


def _scan(toks, scan):
    found = scan.locals
    # Each scope: its kind ('anon', 'ns', 'other'), the statement being read in
    # it and the full path of the namespace it stands in (an anonymous one, and
    # an inline one, are seen from their enclosing namespace).
    scopes = [["ns", [], ""]]
    anon_depth = 0
    paren = 0
    stream = toks
    for k, (tok, line) in enumerate(stream):
        kind, statement, path = scopes[-1]
        if re.match(r"[A-Za-z_]\w*$", tok):
            before = stream[k - 1][0] if k else ""
            after = stream[k + 1][0] if k + 1 < len(stream) else ""
            # A name after a type is declared there ("void step(int)"), not called.
            declared = re.match(r"[A-Za-z_]\w*$", before) and before not in CALL_KEYWORDS
            if after == "(" and before not in ("::", ".", "->") and not declared and (tok, path) not in scan.calls:
                scan.calls[(tok, path)] = line
        if kind == "other":
            if tok == "{":
                scopes.append(["other", [], path])
            elif tok == "}":
                scopes.pop()
                _close(scopes, found, anon_depth, scan)
            continue
        if tok == "(":
            paren += 1
        elif tok == ")":
            paren -= 1
        if paren > 0:
            statement.append((tok, line))
            continue
        if tok == "{":
            toks = [t for t, _ in statement]
            if toks and toks[0] == "namespace" and len(toks) == 1:
                scopes.append(["anon", [], path])
                anon_depth += 1
                statement.clear()
            elif toks and toks[0] in ("namespace", "inline") and "namespace" in toks[:2]:
                if anon_depth and len(toks) >= 2:
                    found.append((toks[-1], statement[-1][1]))
                inner = path
                if toks[0] != "inline":
                    words = [t for t in toks[1:] if re.match(r"[A-Za-z_]\w*$", t) and t != "inline"]
                    inner = "::".join(([path] if path else []) + words)
                scopes.append(["ns", [], inner])
                scan.namespaces.add(inner)
                statement.clear()
            elif toks[:2] == ["extern", '""']:
                scopes.append(["ns", [], path])
                statement.clear()
            else:
                statement.append((tok, line))
                scopes.append(["other", [], path])
            continue
        if tok == "}":
            if scopes[-1][0] == "anon":
                anon_depth -= 1
            scopes.pop()
            _close(scopes, found, anon_depth, scan)
            continue
        if tok == ";":
            statement.append((tok, line))
            _record(statement, found, anon_depth, scan, scopes[-1][2])
            statement.clear()
            continue
        statement.append((tok, line))


def _close(scopes, found, anon_depth, scan):
    """A brace closed in the statement of the scope now on top: a body or an initialiser ends."""
    if not scopes:
        return
    statement = scopes[-1][1]
    if scopes[-1][0] == "other" or not statement:
        return
    toks = [t for t, _ in statement]
    # A function body, a class or an enum without a following declarator ends its declaration;
    # an initialiser in braces or a class followed by a declarator goes on to its ';'.
    if toks[-1] != "{":
        return
    head = toks[:-1]
    is_type = any(t in ("class", "struct", "union", "enum") for t in head[:4]) and "(" not in head
    is_init = head and head[-1] in ("=",) or (head and re.match(r"[A-Za-z_]\w*$", head[-1]) and not is_type
                                               and "(" not in head)
    if is_init:
        statement.append(("}", 0))
        return
    _record(statement, found, anon_depth, scan, scopes[-1][2])
    statement.clear()


def _record(statement, found, anon_depth, scan, namespace):
    toks = [t for t, _ in statement]
    if not toks:
        return
    if toks[:2] == ["using", "namespace"] and len(toks) > 2:
        written = "".join(t for t in toks[2:] if t != ";")
        scan.directives.append((written, namespace, statement[0][1]))
        return
    if "(" in toks:
        name = declared_name(statement)
        if name:
            scan.functions[namespace].add(name[0])
    local = anon_depth > 0
    if not local:
        head = toks
        while head and head[0] == "template":
            depth, k = 0, 1
            while k < len(head):
                depth += head[k] == "<"
                depth -= head[k] == ">"
                if depth == 0 and head[k] == ">":
                    break
                k += 1
            head = head[k + 1:]
        if not head or "extern" in head or "inline" in head[:3]:
            return
        if head[0] == "static":
            local = True
        declarator = head[:next((k for k, t in enumerate(head) if t in ("=", "{")), len(head))]
        if ("const" in head[:2] or "constexpr" in head[:3]) and "(" not in declarator:
            # A namespace-scope constant has internal linkage too.
            local = True
    if not local:
        return
    name = declared_name(statement)
    if name:
        found.append(name)


def report_macros(files, scans):
    reported = 0
    for path in files:
        for name, line in sorted(scans[path].macros.items()):
            others = [p for p in files if p != path and name in scans[p].words | set(scans[p].macros)]
            if others:
                reported += 1
                print("file-local name '%s' is a macro left defined in %s:%d and a word of %s"
                      % (name, path, line, ", ".join(others)))
    return reported


def header_scans(libraries):
    """The scans of the headers under the libraries' sources, for the functions of each namespace."""
    sources = [p for files in libraries for p in files]
    if not sources:
        return []
    root = os.path.commonpath([os.path.dirname(os.path.abspath(p)) for p in sources])
    found = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [d for d in subfolders if not d.startswith((".", "build"))]
        found += [Scan(os.path.join(folder, n)) for n in names if n.endswith((".h", ".hpp"))]
    return found


def known_calls():
    """(name, namespace, file name) of the unqualified calls already known to meet a
    namespace a neighbour brings in (file-local-names.known, beside this script)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "file-local-names.known")
    if not os.path.exists(path):
        return set()
    with open(path) as f:
        return {tuple(l.split()) for l in f if l.strip() and not l.startswith("#")}


def enclosing(path):
    """The namespace of that full path and those around it, innermost first, the global one ('') last."""
    parts = path.split("::") if path else []
    return ["::".join(parts[:n]) for n in range(len(parts), -1, -1)]


def within(path, outer):
    """Whether the namespace `path` is `outer` or nested in it."""
    return outer == "" or path == outer or path.startswith(outer + "::")


def resolved(written, standing, namespaces):
    """The full path of the namespace a directive names, looked up from the namespace it stands in."""
    if written.startswith("::"):
        return written[2:]
    for scope in enclosing(standing):
        candidate = scope + "::" + written if scope else written
        if candidate in namespaces:
            return candidate
    return written


def common(first, second):
    """The innermost namespace that encloses both."""
    a = first.split("::") if first else []
    b = second.split("::") if second else []
    n = 0
    while n < min(len(a), len(b)) and a[n] == b[n]:
        n += 1
    return "::".join(a[:n])


def report_directives(files, scans, headers):
    known = known_calls()
    everything = headers + list(scans.values())
    namespaces = set()
    for scan in everything:
        namespaces |= scan.namespaces
    # What a file sees alone: the headers' functions and its own.
    seen = defaultdict(set)
    for scan in headers:
        for namespace, names in scan.functions.items():
            for name in names:
                seen[name].add(namespace)
    # Each namespace brought in, with the namespace its directive stands in: the
    # directive counts for the code there and in the namespaces nested in it.
    brought = defaultdict(list)
    for path in files:
        for written, standing, line in scans[path].directives:
            brought[(resolved(written, standing, namespaces), standing)].append((path, line))
    # What each brought namespace holds, its functions in the sources too.
    held = defaultdict(set)
    for scan in everything:
        for namespace, names in scan.functions.items():
            if any(namespace == n for n, _ in brought):
                held[namespace] |= names
    reported = 0
    for other in files:
        scan = scans[other]
        nominated = {resolved(w, standing, namespaces) for w, standing, _ in scan.directives}
        own = defaultdict(set)
        for namespace, names in scan.functions.items():
            for name in names:
                own[name].add(namespace)
        for (name, calling), line in sorted(scan.calls.items()):
            alone = seen.get(name, set()) | own.get(name, set())
            # Only a call that binds to a function alone can bind to another batched.
            if not alone:
                continue
            # Alone, the call binds in the innermost namespace around it that
            # holds the name (none: through a directive or its arguments).
            binding = next((n for n in enclosing(calling) if n in alone), None)
            for namespace, standing in sorted(brought):
                if namespace in nominated or within(calling, namespace) or name not in held[namespace]:
                    continue
                if not within(calling, standing) or alone <= {namespace}:
                    continue
                # The brought names join the lookup in the namespace that encloses
                # both the directive and them: a namespace nearer the call that
                # holds the name hides them; one as far away or farther meets
                # them as overloads (`using namespace Platform;` inside
                # `Engine` puts Engine::Platform's functions beside Engine's).
                joins = common(namespace, standing)
                if binding is not None and binding != joins and within(binding, joins):
                    continue
                places = [(p, l) for p, l in brought[(namespace, standing)] if p != other]
                if not places or (name, namespace, os.path.basename(other)) in known:
                    continue
                reported += 1
                print("file-local name '%s' of namespace %s, brought in at %s:%d, is called unqualified "
                      "at %s:%d, where alone it binds elsewhere" % (name, namespace, places[0][0], places[0][1],
                                                                   other, line))
    return reported


def main(argv):
    stamp = None
    if len(argv) > 2 and argv[1] == "--stamp":
        stamp = argv[2]
        argv = argv[2:]
    clashes = 0
    libraries = []
    for list_file in argv[1:]:
        with open(list_file) as f:
            files = [l.strip() for l in f if l.strip() and not l.startswith("!")]
        libraries.append([p for p in files if p.endswith((".cpp", ".c", ".cc"))])
    headers = None
    for files in libraries:
        scans = {path: Scan(path) for path in files}
        seen = defaultdict(list)
        for path in files:
            for name, line in scans[path].locals:
                if all(p != path for p, _ in seen[name]):
                    seen[name].append((path, line))
        for name in sorted(seen):
            places = seen[name]
            if len(places) > 1:
                clashes += 1
                where = ", ".join("%s:%d" % p for p in places)
                print("file-local name '%s' defined in more than one file of a library: %s"
                      % (name, where))
        clashes += report_macros(files, scans)
        if any(scans[p].directives for p in files) and headers is None:
            headers = header_scans(libraries)
        if headers is not None:
            clashes += report_directives(files, scans, headers)
    if clashes:
        print("%d shared file-local name(s): give each helper a name of its own file "
              "(the files share a compiled batch)" % clashes)
        return 1
    if stamp:
        open(stamp, "w").close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
