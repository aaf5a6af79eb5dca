#!/usr/bin/env python3
"""The operating instructions quote the program's texts as it shows them: every text in
straight double quotes outside code in the manual's Markdown occurs in a string literal of the
program's sources (adjacent literals joined, runs of white space as one). A text renamed in the
program and not in the manual fails here. Usage: manual_quotes_test.py MANUAL_DIR SOURCE_DIR..."""
import os
import re
import sys

CHAR_LITERAL = re.compile(r"'(?:[^'\\\n]|\\.)+'")
STRING_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(r"\\(u[0-9a-fA-F]{4}|x[0-9a-fA-F]{1,2}|.)")
FENCE = re.compile(r"^```.*?^```", re.M | re.S)
CODE_SPAN = re.compile(r"`[^`]*`")
QUOTE = re.compile(r'"([^"]+)"')
SPACE = re.compile(r"\s+")


def unescape(match):
    e = match.group(1)
    if e[0] == "u":
        return chr(int(e[1:], 16))
    if e[0] == "x":
        return chr(int(e[1:], 16))
    return {"n": " ", "r": " ", "t": " "}.get(e, e)


def program_texts(folders):
    """Every file's string literals, each file's joined in order."""
    texts = []
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    source = CHAR_LITERAL.sub("''", f.read())
                literals = [ESCAPE.sub(unescape, m) for m in STRING_LITERAL.findall(source)]
                texts.append(SPACE.sub(" ", "".join(literals)))
    return "\n".join(texts)


def quotes(markdown):
    prose = CODE_SPAN.sub("", FENCE.sub("", markdown))
    return [SPACE.sub(" ", q).strip() for q in QUOTE.findall(prose.replace("\n", " "))]


def main():
    manual, sources = sys.argv[1], sys.argv[2:]
    program = program_texts(sources)
    missing = 0
    for name in sorted(os.listdir(manual)):
        if not name.endswith(".md"):
            continue
        with open(os.path.join(manual, name), encoding="utf-8") as f:
            for text in quotes(f.read()):
                if text and text not in program:
                    print(f'{name}: "{text}" is no text of the program')
                    missing += 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
