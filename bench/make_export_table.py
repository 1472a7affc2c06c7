#!/usr/bin/env python3
"""Writes a wide table for the quick statistics export benchmark: ROWS rows (default 500) of
COLUMNS columns (default 300, so 44,850 pairs), mostly Likert items scored 1 to 5 with a few
groups, yes/no flags and scores among them, so that every quick test and figure kind shows."""
import random
import sys

path = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 500
columns = int(sys.argv[3]) if len(sys.argv) > 3 else 300
rng = random.Random(11)
kinds = ["item", "item", "item", "item", "item", "item", "group", "flag", "score", "score"]
chosen = [kinds[k % len(kinds)] for k in range(columns)]
with open(path, "w") as out:
    out.write(",".join(f"{kind}_{k:03d}" for k, kind in enumerate(chosen)) + "\n")
    for _ in range(rows):
        base = rng.gauss(0, 1)  # a shared factor, so some pairs are related
        cells = []
        for k, kind in enumerate(chosen):
            if kind == "item":
                cells.append("" if rng.random() < 0.02 else str(max(1, min(5, round(3 + base * (k % 3) / 2 + rng.gauss(0, 1))))))
            elif kind == "group":
                cells.append(rng.choice("ABCDE"[: 2 + k % 4]))
            elif kind == "flag":
                cells.append("yes" if base + rng.gauss(0, 1) > 0 else "no")
            else:
                cells.append(f"{100 + 15 * (base * (k % 2) + rng.gauss(0, 1)):.2f}")
        out.write(",".join(cells) + "\n")
