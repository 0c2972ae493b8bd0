#!/usr/bin/python3
"""Cuts the game's font down to the characters its texts use, for the browser build.

usage: subset-font.py FONT ASSETS_DIR OUT

Every character of every string in the assets' JSON files (the language files and the texts
templates carry), plus printable ASCII (numbers, amounts and anything the code formats), is kept;
the rest of the font is dropped, which takes a CJK font from megabytes to a few hundred kilobytes.
"""
import json
import pathlib
import sys

from fontTools import subset


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def main():
    font, assets, out = sys.argv[1:4]
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted(pathlib.Path(assets).rglob("*.json")):
        with open(path, encoding="utf-8") as f:
            for text in strings(json.load(f)):
                chars.update(text)
    chars.discard("\n")
    text = "".join(sorted(chars))
    subset.main([font, "--font-number=0", "--no-hinting", "--layout-features=*", "--notdef-outline",
                 "--text=" + text, "--output-file=" + out])


if __name__ == "__main__":
    main()
