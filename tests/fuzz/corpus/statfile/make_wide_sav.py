#!/usr/bin/env python3
"""Writes sav-mem-20001-variables.sav: an SPSS system file of one case and 20,001 numeric
variables, one more than a table may have (a small stand-in for a 200,000-variable file that
took 10.5 s and 2.8 GB to describe before the column limit). Python 3 only, no packages.
Usage: make_wide_sav.py [VARIABLES [OUT]] (bench/hostile_inputs.sh writes the large one)."""
import struct
import sys

VARIABLES = int(sys.argv[1]) if len(sys.argv) > 1 else 20001
OUT = sys.argv[2] if len(sys.argv) > 2 else "sav-mem-20001-variables.sav"


def header(variables):
    product = b"@(#) SPSS DATA FILE morvane wide-file generator".ljust(60)
    return (b"$FL2" + product + struct.pack("<iiiiid", 2, variables, 1, 0, 1, 100.0)
            + b"02 Jan 27" + b"12:00:00" + b"".ljust(64) + b"\0\0\0")


def numeric_variable(index):
    # type 2 record: numeric, no label, no missing values, print and write format F8.0
    return struct.pack("<iiiiii", 2, 0, 0, 0, 0x050800, 0x050800) + b"V%07d" % index


def compressed_case(variables):
    codes = bytes([101]) * variables  # each value 1.0, stored as 1 + the bias of 100
    codes += bytes([252])  # end of data
    return codes + bytes((8 - len(codes) % 8) % 8)


with open(OUT, "wb") as out:
    out.write(header(VARIABLES))
    for i in range(VARIABLES):
        out.write(numeric_variable(i))
    out.write(struct.pack("<ii", 999, 0))
    out.write(compressed_case(VARIABLES))
