#!/usr/bin/env python3
"""Writes a wide survey table: 6,504 rows of 2,829 columns (Likert items scored 1 to 5,
a few groups, yes/no flags and scores), the size of a survey export that makes other tools
wait. Missing answers are empty cells."""
import random
import sys

rows = int(sys.argv[2]) if len(sys.argv) > 2 else 6504
items, groups, flags, scores = 2700, 40, 60, 29
rng = random.Random(9)
header = ([f"q{k:04d}" for k in range(items)] + [f"group_{k}" for k in range(groups)] +
          [f"flag_{k}" for k in range(flags)] + [f"score_{k}" for k in range(scores)])
with open(sys.argv[1], "w") as out:
    out.write(",".join(header) + "\n")
    for _ in range(rows):
        cells = ["" if rng.random() < 0.02 else str(rng.randint(1, 5)) for _ in range(items)]
        cells += [rng.choice("ABCDEFG"[: 3 + k % 5]) for k in range(groups)]
        cells += [rng.choice(("yes", "no")) for _ in range(flags)]
        cells += [f"{rng.gauss(100, 15):.2f}" for _ in range(scores)]
        out.write(",".join(cells) + "\n")
