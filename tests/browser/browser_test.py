#!/usr/bin/env python3
"""What a reader sees: result files opened in headless Chromium.

Each case colorizes a fixture with some switches, wraps the result in two
pages and opens each with --dump-dom: a plain page, and an e-mail-like page
whose body has a proportional font, its own text color and white-space
rules, and no doctype (so it renders in quirks mode, as many mails do). A
script on the page reports, for sampled characters, the computed text color,
the background the reader sees behind them, the font style and weight, and
for the code block its font family, white space and rendered text. Those
must be what the scheme says: the built-in scheme's values are written down
below, a scheme file's are read from the file itself.

Usage: browser_test.py --tool PATH_TO_TessorDavavaraz
Exits 0 when every check holds, 1 on any difference, 77 (skipped) when
chromium is not installed.
"""

import argparse
import dataclasses
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SKIPPED = 77


@dataclasses.dataclass(frozen=True)
class Style:
    fg: tuple = None  # (r, g, b), or None: no color of its own
    bg: tuple = None
    italic: bool = False
    bold: bool = False

    def under(self, over):
        """This style with `over` laid on it: an overlay never clears anything."""
        return Style(over.fg or self.fg, over.bg or self.bg,
                     self.italic or over.italic, self.bold or over.bold)


@dataclasses.dataclass
class Scheme:
    page: tuple
    tab_size: int
    styles: dict


def rgb(hex_text):
    return tuple(int(hex_text[i:i + 2], 16) for i in (1, 3, 5))


GREEN = rgb("#40B440")
LITERAL = rgb("#006400")
TINT = rgb("#DCBEDC")

# The built-in scheme, as the tool starts with it.
BUILT_IN = Scheme(page=rgb("#F2F2F2"), tab_size=4, styles={
    "punct": Style(fg=rgb("#C8003C")),
    "keyword": Style(fg=rgb("#0000FF")),
    "id": Style(fg=rgb("#000000")),
    "directive": Style(fg=rgb("#0000C8")),
    "number": Style(fg=GREEN),
    "char_lit": Style(fg=LITERAL),
    "string_lit": Style(fg=LITERAL),
    "other": Style(fg=rgb("#000000"), bold=True),
    "header_name": Style(fg=LITERAL),
    "comment": Style(fg=rgb("#808080"), italic=True),
    "trigraph": Style(bg=TINT),
    "esq_seq": Style(fg=rgb("#00C8C8"), bold=True),
    "bslash_ln": Style(bg=TINT),
    "ucn": Style(bg=TINT),
    "num_suffix": Style(fg=GREEN, bold=True),
    "num_prefix": Style(fg=GREEN, bold=True),
    "num_exponent": Style(fg=GREEN, bold=True),
})

COLOR = r"\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)"
ATTRIBUTE = r"(?:fg\s*" + COLOR + r"|bg\s*" + COLOR + r"|i|b)"


def read_scheme_file(path, base):
    """The scheme that `path` makes of `base`, for the statements the example
    files use: one statement per line or ';', comments anywhere. Anything else
    is refused here, so that the expected values never quietly drift from the
    file."""
    with open(path, encoding="ascii") as f:
        text = f.read()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    scheme = Scheme(base.page, base.tab_size, dict(base.styles))
    defined = {}
    for statement in re.split(r"[;\n]", text):
        statement = statement.strip()
        if not statement:
            continue
        name, equals, value = (part.strip() for part in statement.partition("="))
        if not equals:
            raise ValueError(f"{path}: cannot read {statement!r}")
        if name == "tab_size" and value.isdigit():
            scheme.tab_size = int(value)
        elif name == "background_color" and re.fullmatch(COLOR, value):
            scheme.page = tuple(int(c) for c in re.fullmatch(COLOR, value).groups())
        elif re.fullmatch(ATTRIBUTE + r"(?:\s*,\s*" + ATTRIBUTE + r")*", value):
            # A definition starts from nothing, not from the built-in style.
            style = Style()
            for m in re.finditer(ATTRIBUTE, value):
                word = m.group(0)
                if word.startswith("fg"):
                    style = dataclasses.replace(style, fg=tuple(int(c) for c in m.groups()[0:3]))
                elif word.startswith("bg"):
                    style = dataclasses.replace(style, bg=tuple(int(c) for c in m.groups()[3:6]))
                elif word == "i":
                    style = dataclasses.replace(style, italic=True)
                else:
                    style = dataclasses.replace(style, bold=True)
            defined[name] = style
        elif value in defined:
            # Attributes are tried first: only a name that reads as none copies.
            defined[name] = defined[value]
        else:
            raise ValueError(f"{path}: cannot read {statement!r}")
    for name, style in defined.items():
        if name not in scheme.styles:
            raise ValueError(f"{path}: {name} is no token type")
        scheme.styles[name] = style
    return scheme


# Sampled characters of tests/browser/tokens.cpp. Each row: what it is, a text
# that occurs once in the rendered block, the index of the probed character in
# it, the token types that paint it (the token first, then the parts laid
# over it), and whether it is a control character's marker box.
TOKEN_PROBES = [
    ("keyword", "static", 0, ["keyword"], False),
    ("identifier", "escapes", 2, ["id"], False),
    ("punctuator", "*escapes", 0, ["punct"], False),
    ("directive", "#include", 1, ["directive"], False),
    ("header name", "<stdio.h>", 1, ["header_name"], False),
    ("comment", "/* A comment", 3, ["comment"], False),
    ("non-ASCII letter in a comment", "d\u00e9j\u00e0", 1, ["comment"], False),
    ("non-ASCII letter in code", "na\u00efve", 2, ["other"], False),
    ("string", "\"tab", 1, ["string_lit"], False),
    ("escape sequence", "\\t, acute", 1, ["string_lit", "esq_seq"], False),
    ("universal character name", "\\u00e9", 2, ["string_lit", "ucn"], False),
    ("universal character name beyond 16 bits", "\\U0001F600", 5, ["string_lit", "ucn"], False),
    ("number prefix", "0x1FUL", 1, ["number", "num_prefix"], False),
    ("number", "0x1FUL", 2, ["number"], False),
    ("number suffix", "0x1FUL", 5, ["number", "num_suffix"], False),
    ("number exponent", "6.02e23", 4, ["number", "num_exponent"], False),
    ("trigraph", "??=define", 1, ["directive", "trigraph"], False),
    ("directive after a trigraph", "??=define", 3, ["directive"], False),
    ("line splice", "half \\\n", 5, ["string_lit", "bslash_ln"], False),
    ("control character", "ring[7]", 5, ["string_lit"], True),
    ("character outside the Basic Multilingual Plane", "\"\U0001F600", 1, ["string_lit"], False),
]


# Sampled characters of tests/browser/modern.cpp, which is colorized both with
# --modern_syntax and without it. Each row: what it is, the needle and index
# as above, the token types that paint the character with --modern_syntax,
# and those that paint it by default. Where the two differ, a reader sees
# what the switch changes: the inside of a raw string, past its embedded
# quotes and ')"', is one string, not identifiers and punctuators.
MODERN_PROBES = [
    ("import opening a line", "import <", 0, ["keyword"], ["id"]),
    ("header name after import", "<vector>", 1, ["header_name"], ["id"]),
    ("newer keyword", "constexpr", 0, ["keyword"], ["id"]),
    ("raw string prefix", "R\"json", 0, ["string_lit"], ["id"]),
    ("raw string after an embedded quote", "\"say\"", 1, ["string_lit"], ["id"]),
    ("raw string at an embedded )\"", ")\" there", 0, ["string_lit"], ["punct"]),
    ("raw string on its second line", "\"to\":", 4, ["string_lit"], ["punct"]),
    ("raw string's closing delimiter", "})json", 2, ["string_lit"], ["id"]),
    ("u8 prefix", "u8\"", 0, ["string_lit"], ["id"]),
    ("universal character name in a u8 string", "\\u00e9", 2,
     ["string_lit", "ucn"], ["string_lit", "ucn"]),
    ("digit separator", "1'000'000ULL", 1, ["number"], ["char_lit"]),
    ("digit after a separator", "1'000'000ULL", 6, ["number"], ["number", "num_prefix"]),
    ("suffix after separated digits", "1'000'000ULL", 9,
     ["number", "num_suffix"], ["number", "num_suffix"]),
    ("user-defined suffix of a number", "250ms", 3, ["number", "num_suffix"], ["id"]),
    ("user-defined suffix with an underscore", "3_km", 1, ["number", "num_suffix"], ["id"]),
    ("user-defined suffix of a string", "\"id\"sv", 4, ["string_lit"], ["id"]),
    ("C++20 keyword", "co_await", 0, ["keyword"], ["id"]),
    ("identifier", "resume", 0, ["id"], ["id"]),
]


@dataclasses.dataclass
class Case:
    name: str
    switches: list
    scheme: object  # called for the Scheme the result must show
    fixture: str
    probes: list


CASES = [
    Case("built-in scheme", [], lambda: BUILT_IN, "tests/browser/tokens.cpp", TOKEN_PROBES),
    Case("dark scheme", ["--color_file:examples/dark.scheme"],
         lambda: read_scheme_file(os.path.join(ROOT, "examples/dark.scheme"), BUILT_IN),
         "tests/browser/tokens.cpp", TOKEN_PROBES),
    Case("modern syntax", ["--modern_syntax"], lambda: BUILT_IN, "tests/browser/modern.cpp",
         [(what, needle, at, modern, False) for what, needle, at, modern, _ in MODERN_PROBES]),
    Case("modern code by default", [], lambda: BUILT_IN, "tests/browser/modern.cpp",
         [(what, needle, at, classic, False) for what, needle, at, _, classic in MODERN_PROBES]),
]

# The page script: reports what the browser made of the fragment into the
# DOM, which --dump-dom then prints. It runs while the page loads, after the
# fragment has been parsed, so no waiting is needed.
PROBE_SCRIPT = r"""
(function () {
  var probes = %s;
  var block = document.querySelector('table div');
  var walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
  var nodes = [], text = '';
  for (var n = walker.nextNode(); n; n = walker.nextNode()) {
    nodes.push({start: text.length, node: n});
    text += n.data;
  }
  // The background the reader sees: the nearest one that is not transparent.
  function seenBackground(el) {
    for (; el; el = el.parentElement) {
      var bg = getComputedStyle(el).backgroundColor;
      if (bg !== 'rgba(0, 0, 0, 0)' && bg !== 'transparent') return bg;
    }
    return 'none';
  }
  var blockStyle = getComputedStyle(block);
  var report = {
    bodyFont: getComputedStyle(document.body).fontFamily,
    fontFamily: blockStyle.fontFamily,
    whiteSpace: blockStyle.whiteSpace,
    text: block.innerText,
    probes: []
  };
  probes.forEach(function (p) {
    var first = text.indexOf(p.needle);
    var count = 0;
    for (var i = first; i >= 0; i = text.indexOf(p.needle, i + 1)) ++count;
    if (count !== 1) { report.probes.push({count: count}); return; }
    var offset = first + p.at, el = null;
    nodes.forEach(function (e) {
      if (e.start <= offset && offset < e.start + e.node.data.length) el = e.node.parentElement;
    });
    var s = getComputedStyle(el);
    report.probes.push({count: 1, char: String.fromCodePoint(text.codePointAt(offset)),
                        color: s.color, background: seenBackground(el),
                        fontStyle: s.fontStyle, fontWeight: s.fontWeight});
  });
  var out = document.createElement('script');
  out.type = 'application/json';
  out.id = 'tessor-report';
  out.textContent = JSON.stringify(report).replace(/[<>&\u007f-\uffff]/g, function (c) {
    return '\\u' + ('0000' + c.charCodeAt(0).toString(16)).slice(-4);
  });
  document.body.appendChild(out);
})();
"""

PAGES = [
    ("plain page",
     "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>result</title></head>"
     "<body>\n%s\n<script>%s</script></body></html>\n"),
    ("e-mail page",
     "<html><head><meta charset=\"utf-8\"></head>"
     "<body style=\"font-family: Georgia, 'DejaVu Serif', serif; font-size: 15px; color: #333;"
     " white-space: normal; line-height: 1.4\">\n"
     "<p>Hello all, here is the loop we talked about this morning:</p>\n%s\n"
     "<p>Best regards,<br>Ann</p>\n<script>%s</script></body></html>\n"),
]


def expected_text(source, tab_size):
    """The block as a reader sees it: line ends as one LF, tabs expanded to
    the scheme's stops, each control character as its marker "[N]". Every
    character counts one column, a marker and one beyond 16 bits too."""
    lines = source.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    text = "\n".join(line.expandtabs(tab_size) for line in lines)
    return re.sub(r"[\x00-\x08\x0b-\x1f]", lambda m: "[%d]" % ord(m.group(0)), text)


def first_difference(got, want):
    got_lines, want_lines = got.split("\n"), want.split("\n")
    for number, (g, w) in enumerate(zip(got_lines, want_lines), 1):
        if g != w:
            return f"line {number} is {g!r}, want {w!r}"
    return f"{len(got_lines)} lines, want {len(want_lines)}"


def css_rgb(color):
    return "rgb(%d, %d, %d)" % color


def expected_look(scheme, types, boxed):
    style = scheme.styles[types[0]]
    for part in types[1:]:
        style = style.under(scheme.styles[part])
    # A style without a color of its own is written white.
    return {
        "color": css_rgb(style.fg or (255, 255, 255)),
        "background": css_rgb((255, 0, 0) if boxed else style.bg or scheme.page),
        "fontStyle": "italic" if style.italic else "normal",
        "fontWeight": "700" if style.bold else "400",
    }


def utf16_length(s):
    return len(s.encode("utf-16-le")) // 2


def run_browser(page_path):
    result = subprocess.run(
        ["bash", os.path.join(ROOT, "scripts/headless_chromium.sh"), "--dump-dom",
         "file://" + page_path],
        capture_output=True, text=True, encoding="utf-8", timeout=300)
    if result.returncode != 0:
        raise RuntimeError("chromium failed (%d):\n%s" % (result.returncode, result.stderr[-3000:]))
    m = re.search(r'<script type="application/json" id="tessor-report">(.*?)</script>',
                  result.stdout, re.S)
    if not m:
        raise RuntimeError("no report in the page; chromium said:\n" + result.stderr[-3000:])
    return json.loads(m.group(1))


def check_case(case, tool, workdir, failures):
    scheme = case.scheme()
    with open(os.path.join(ROOT, case.fixture), encoding="utf-8", newline="") as f:
        source = f.read()
    want_text = expected_text(source, scheme.tab_size)
    for what, needle, at, _, _ in case.probes:
        if want_text.count(needle) != 1:
            failures.append(f"{case.fixture}: probe {what!r}: {needle!r} occurs "
                            f"{want_text.count(needle)} times in the rendered text")
    result_path = os.path.join(workdir, "result.html")
    run = subprocess.run([tool, "--no_logo", *case.switches, case.fixture, result_path],
                         cwd=ROOT, capture_output=True, text=True)
    if run.returncode != 0:
        failures.append(f"{case.name}: the tool ended with {run.returncode}: {run.stdout}")
        return 0
    with open(result_path, encoding="ascii") as f:
        fragment = f.read()
    probes_json = json.dumps([{"needle": needle, "at": utf16_length(needle[:at])}
                              for _, needle, at, _, _ in case.probes])
    checks = 0
    for page_name, template in PAGES:
        where = f"{case.name}, {page_name}"
        page_path = os.path.join(workdir, "page.html")
        with open(page_path, "w", encoding="utf-8") as f:
            f.write(template % (fragment, PROBE_SCRIPT % probes_json))
        report = run_browser(page_path)

        def expect(what, got, want):
            nonlocal checks
            checks += 1
            if got != want:
                failures.append(f"{where}: {what}: got {got!r}, want {want!r}")

        if page_name == "e-mail page" and "monospace" in report["bodyFont"]:
            failures.append(f"{where}: the body font {report['bodyFont']!r} is not proportional")
        expect("font family of the block", report["fontFamily"], "monospace")
        expect("white space of the block", report["whiteSpace"], "pre")
        checks += 1
        if report["text"] != want_text:
            difference = first_difference(report["text"], want_text)
            failures.append(f"{where}: rendered text of the block: {difference}")
        for (what, needle, at, types, boxed), got in zip(case.probes, report["probes"]):
            if got["count"] != 1:
                failures.append(f"{where}: {what}: {needle!r} occurs {got['count']} times")
                continue
            expect(f"{what}: probed character", got["char"], needle[at])
            want = expected_look(scheme, types, boxed)
            for key in ("color", "background", "fontStyle", "fontWeight"):
                expect(f"{what} {needle[at]!r}: {key}", got[key], want[key])
    return checks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True, help="path of the TessorDavavaraz executable")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)

    if subprocess.run(["bash", "-c", "command -v chromium"], capture_output=True).returncode != 0:
        print("SKIPPED: chromium is not installed, so the browser checks did not run "
              "(bash scripts/deps.sh chromium installs it; scripts/test.sh tries to)")
        return SKIPPED

    failures = []
    checks = 0
    for case in CASES:
        with tempfile.TemporaryDirectory() as workdir:
            checks += check_case(case, tool, workdir, failures)
    for failure in failures:
        print("FAILED:", failure)
    print(f"browser: {len(CASES)} cases x {len(PAGES)} pages, {checks} checks, "
          f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
