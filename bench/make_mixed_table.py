#!/usr/bin/env python3
"""Writes the whole-pipeline benchmark's table: ROWS rows (10,000 by default) of 30 columns:
10 continuous (half normal, half skewed), 8 categorical of 3 to 8 levels, 6 binary,
3 identifier texts, 2 date columns and 1 text category column, with 3 % missing cells."""
import datetime
import math
import random
import sys

rows = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000
rng = random.Random(5)
cities = ["Lyon", "Porto", "Gdansk", "Turin", "Ghent", "Brno", "Cork"]
start = datetime.date(2020, 1, 1)


def cell(value):
    return "" if rng.random() < 0.03 else str(value)


header = ([f"normal_{k}" for k in range(5)] + [f"skewed_{k}" for k in range(5)] +
          [f"category_{k}" for k in range(8)] + [f"flag_{k}" for k in range(6)] +
          [f"code_{k}" for k in range(3)] + ["visit_date", "birth_date", "city"])
with open(sys.argv[1], "w") as out:
    out.write(",".join(header) + "\n")
    for i in range(rows):
        group = rng.randrange(3)
        values = [round(rng.gauss(50 + 3 * group + k, 10), 3) for k in range(5)]
        values += [round(math.exp(rng.gauss(1 + 0.2 * group, 0.8)), 3) for k in range(5)]
        values += [rng.randrange(3 + k) + (group if k == 0 else 0) for k in range(8)]
        values += [("yes" if rng.random() < 0.3 + 0.1 * group else "no") if k % 2 else int(rng.random() < 0.5)
                   for k in range(6)]
        values += [f"ID{i:06d}-{k}" for k in range(3)]
        values += [(start + datetime.timedelta(days=rng.randrange(900))).isoformat(),
                   (datetime.date(1950, 1, 1) + datetime.timedelta(days=rng.randrange(20000))).strftime("%d-%m-%Y"),
                   rng.choice(cities)]
        out.write(",".join(cell(v) for v in values) + "\n")
