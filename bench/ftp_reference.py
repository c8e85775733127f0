#!/usr/bin/env python3
"""A reference figure for the client's listing benchmark: the time of one active-mode listing
exchange (CWD FOLDER, TYPE A, PORT, LIST) with Python's own ftplib, over N repetitions.

    bench/ftp_reference.py HOST PORT USER PASSWORD FOLDER N

FOLDER is an absolute path on the server (each repetition changes into it again). Prints
the median and the 90th percentile in milliseconds. The password may be given as "-" to
read it from the first line of stdin instead of the command line.
"""
import argparse
import ftplib
import math
import statistics
import sys
import time


def listing_milliseconds(ftp, folder):
    lines = []
    start = time.perf_counter()
    ftp.cwd(folder)
    ftp.voidcmd("TYPE A")
    ftp.retrlines("LIST", lines.append)
    return (time.perf_counter() - start) * 1000.0


def percentile(sorted_values, fraction):
    """Nearest-rank percentile."""
    rank = max(1, math.ceil(fraction * len(sorted_values)))
    return sorted_values[rank - 1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("host")
    parser.add_argument("port", type=int)
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("folder")
    parser.add_argument("n", type=int)
    args = parser.parse_args()
    if not args.folder.startswith("/"):
        parser.error("FOLDER must be an absolute path on the server")
    if args.n < 1:
        parser.error("N must be at least 1")
    password = sys.stdin.readline().rstrip("\n") if args.password == "-" else args.password

    with ftplib.FTP() as ftp:
        ftp.connect(args.host, args.port)
        ftp.login(args.user, password)
        ftp.set_pasv(False)
        times = sorted(listing_milliseconds(ftp, args.folder) for _ in range(args.n))

    print(f"CWD+TYPE A+PORT+LIST x{args.n}: median {statistics.median(times):.3f} ms, "
          f"90th percentile {percentile(times, 0.9):.3f} ms")


if __name__ == "__main__":
    main()
