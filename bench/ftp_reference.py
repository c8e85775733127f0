#!/usr/bin/env python3
"""A reference figure for the client's listing benchmark: the time of one active-mode listing
exchange (CWD FOLDER, TYPE A, PORT, LIST) with Python's own ftplib, over N repetitions.

    bench/ftp_reference.py HOST PORT USER PASSWORD FOLDER N [--turns T] [--steps]

FOLDER is an absolute path on the server (each repetition changes into it again). Prints
the median and the 90th percentile in milliseconds. With --turns, the repetitions are made in
T turns, each when a line arrives on stdin and answered with the line "turn done", so that a
benchmark can take turns with this client; each turn has a connection of its own, so that the
server never serves this client and the benchmark's at the same time (pyftpdlib stops reading
one session's commands when another opens a data connection meanwhile). With --steps, N more repetitions then say
where the time goes: each line sent, each reply read and the listing's last line, as the
median time after the start of the exchange in microseconds (the timed repetitions note
nothing, so that noting costs them nothing). The password may be given as "-" to read it from the
first line of stdin instead of the command line.
"""
import argparse
import collections
import ftplib
import math
import statistics
import sys
import time


class StampingFTP(ftplib.FTP):
    """ftplib's client, noting when each command line has gone out and each reply is in."""

    def __init__(self):
        super().__init__()
        self.stamps = []
        self.start = 0.0
        self.last_sent = ""

    def stamp(self, label):
        self.stamps.append((label, time.perf_counter() - self.start))

    def putcmd(self, line):
        super().putcmd(line)
        self.last_sent = line.split(" ")[0]
        self.stamp(f"{self.last_sent} sent")

    def getresp(self):
        reply = super().getresp()
        self.stamp(f"{reply[:3]} read ({self.last_sent})")
        return reply


def connected(ftp, args, password):
    """`ftp` logged in, in active mode."""
    ftp.connect(args.host, args.port)
    ftp.login(args.user, password)
    ftp.set_pasv(False)
    return ftp


def listing_milliseconds(ftp, folder):
    lines = []
    start = time.perf_counter()
    ftp.cwd(folder)
    ftp.voidcmd("TYPE A")
    ftp.retrlines("LIST", lines.append)
    return (time.perf_counter() - start) * 1000.0


def listing_stamps(ftp, folder):
    last_line = 0.0

    def take(line):
        nonlocal last_line
        last_line = time.perf_counter() - ftp.start

    ftp.stamps = []
    ftp.start = time.perf_counter()
    ftp.cwd(folder)
    ftp.voidcmd("TYPE A")
    ftp.retrlines("LIST", take)
    ftp.stamps.append(("last listing line", last_line))
    return ftp.stamps


def percentile(sorted_values, fraction):
    """Nearest-rank percentile."""
    rank = max(1, math.ceil(fraction * len(sorted_values)))
    return sorted_values[rank - 1]


def print_steps(runs):
    offsets = collections.defaultdict(list)
    for stamps in runs:
        for label, at in stamps:
            offsets[label].append(at * 1e6)
    rows = sorted((statistics.median(values), label) for label, values in offsets.items())
    print(f"ftplib: where the time goes (median of {len(runs)} runs, microseconds)")
    print(f"  {'at':>8} {'step':>8}  point")
    before = 0.0
    for at, label in rows:
        print(f"  {at:8.1f} {at - before:8.1f}  {label}")
        before = at


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("host")
    parser.add_argument("port", type=int)
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("folder")
    parser.add_argument("n", type=int)
    parser.add_argument("--turns", type=int, default=0)
    parser.add_argument("--steps", action="store_true")
    args = parser.parse_args()
    if not args.folder.startswith("/"):
        parser.error("FOLDER must be an absolute path on the server")
    if args.n < 1:
        parser.error("N must be at least 1")
    password = sys.stdin.readline().rstrip("\n") if args.password == "-" else args.password

    turns = max(args.turns, 1)
    times = []
    for turn in range(turns):
        if args.turns and not sys.stdin.readline():
            break
        share = args.n // turns + (1 if turn < args.n % turns else 0)
        with connected(ftplib.FTP(), args, password) as ftp:
            times.extend(listing_milliseconds(ftp, args.folder) for _ in range(share))
        if args.turns:
            print("turn done", flush=True)
    times.sort()

    print(f"CWD+TYPE A+PORT+LIST x{len(times)}: median {statistics.median(times):.3f} ms, "
          f"90th percentile {percentile(times, 0.9):.3f} ms")
    if args.steps:
        with connected(StampingFTP(), args, password) as ftp:
            print_steps([listing_stamps(ftp, args.folder) for _ in range(args.n)])


if __name__ == "__main__":
    main()
