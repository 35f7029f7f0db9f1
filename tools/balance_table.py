#!/usr/bin/env python3
"""Plays the first levels with the headless player over many seeds and prints,
per level, the moves used, the win rate and the share of the score that came
from cascades, as a Markdown table, then the win rate of each act. The act and
stage columns give the ones most seeds played the level in.

Usage: tools/balance_table.py [--probe build/tests/long_run_probe] [--data data]
                              [--levels 30] [--seeds 12] [--jobs 4]
"""
import argparse
import concurrent.futures
import os
import re
import statistics
import subprocess
import sys
import tempfile

LINE = re.compile(r"player level (\d+) act (\d+) stage (\d+) moves (\d+) budget (\d+) won (\d) cascade ([\d.]+)")


def play(probe, data, levels, seed):
    with tempfile.TemporaryDirectory(prefix="balance-") as user:
        run = subprocess.run([probe, "-data", os.path.abspath(data), "-user", user, "-levels", str(levels),
                              "-seed", str(seed), "-player", "-no-memory-check"],
                             capture_output=True, text=True, check=False)
    rows = [m.groups() for m in map(LINE.match, run.stdout.splitlines()) if m]
    if run.returncode != 0 or len(rows) < levels:
        sys.exit(f"seed {seed} failed:\n{run.stdout[-2000:]}{run.stderr[-2000:]}")
    return [tuple(int(v) for v in row[:6]) + (float(row[6]),) for row in rows]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", default="build/tests/long_run_probe")
    parser.add_argument("--data", default="data")
    parser.add_argument("--levels", type=int, default=30)
    parser.add_argument("--seeds", type=int, default=12)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs = list(pool.map(lambda s: play(args.probe, args.data, args.levels, s), range(1, args.seeds + 1)))

    print("| level | act | stage | moves used (median) | moves given | win rate | score from cascades |")
    print("|---|---|---|---|---|---|---|")
    # A level's act is the one each seed played it in: the stars of earlier
    # levels decide when an act ends, so the same level falls in different
    # acts for different seeds. The act's win rate counts every such play.
    acts = {}
    for index in range(args.levels):
        rows = [run[index] for run in runs]
        act = statistics.mode(row[1] for row in rows)
        stage = statistics.mode(row[2] for row in rows if row[1] == act)
        wins = sum(row[5] for row in rows)
        for row in rows:
            acts.setdefault(row[1], []).append(row[5])
        print(f"| {index + 1} | {act + 1} | {stage + 1} | {statistics.median(row[3] for row in rows):g} "
              f"| {statistics.median(row[4] for row in rows):g} | {100 * wins // len(rows)} % "
              f"| {round(100 * statistics.mean(row[6] for row in rows))} % |")
    print()
    for act, won in sorted(acts.items()):
        print(f"act {act + 1}: win rate {100 * statistics.mean(won):.0f} % over {len(won)} levels played")


if __name__ == "__main__":
    main()
