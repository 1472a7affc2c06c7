#!/usr/bin/env python3
"""Writes the loader benchmark's table: ROWS rows of 6 floating-point columns with four
decimals, 2 integer columns and 2 text columns (about 68 MB for a million rows)."""
import random
import sys

rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
rng = random.Random(7)
words = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"]
with open(sys.argv[1], "w") as out:
    out.write("f1,f2,f3,f4,f5,f6,count,year,label,city\n")
    for i in range(rows):
        floats = ",".join(f"{rng.uniform(0, 100):.4f}" for _ in range(6))
        out.write(f"{floats},{rng.randint(0, 99999)},{rng.randint(1950, 2025)},"
                  f"{rng.choice(words)}{i % 100},{rng.choice(words)}\n")
