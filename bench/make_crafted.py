#!/usr/bin/env python3
"""Writes the crafted input of the contained-text search: a text of 130
characters (the window's limit) whose every prefix recurs all over a file of
53 MB, so that a search that checks each candidate from its start compares
about 130 bytes at every other byte, ignoring case as with case.

  ab ab ab ... ab ba    the text: "ab" 64 times, then "ba"
  aB aB aB ... aB       ohne.txt: 53 MB that never hold it
  ab ab ... ab Ba       mit.txt: 5 MB that end in it (ignoring case)

Usage: make_crafted.py OUT_DIR (prints nothing; TEXT below is the text)
"""

import os
import sys

TEXT = "ab" * 64 + "ba"


def main():
    out = sys.argv[1]
    os.makedirs(out)
    with open(os.path.join(out, "ohne.txt"), "w") as f:
        f.write("aB" * (53 * 2**20 // 2) + "\n")
    with open(os.path.join(out, "mit.txt"), "w") as f:
        f.write("ab" * (5 * 2**20 // 2) + "Ba\n")


if __name__ == "__main__":
    main()
