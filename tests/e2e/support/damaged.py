"""Prints the document FILE with every number of each all-number attribute
replaced by NUMBER, as a hostile user folder would change it; the Visible and
Enable switches keep theirs. With ONLY, just the attributes of that name.
Usage: damaged.py FILE NUMBER [ONLY]"""
import re
import sys

path, number = sys.argv[1], sys.argv[2]
only = sys.argv[3] if len(sys.argv) > 3 else ""
text = open(path, encoding="utf-8").read()


def one(m):
    if m.group(1) in ("Visible", "Enable") or (only and m.group(1) != only):
        return m.group(0)
    return m.group(1) + '="' + re.sub(r"-?[0-9.]+", number, m.group(2)) + '"'


sys.stdout.write(re.sub(r'([A-Za-z_]+)="(-?[0-9.]+(?:,-?[0-9.]+)*)"', one, text))
