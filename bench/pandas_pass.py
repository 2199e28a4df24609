#!/usr/bin/env python3
"""A plain pass over a whitespace-separated mast file with pandas and scipy, the yardstick the
whole-run benchmark compares a Run with: read the file, join date and time, mark the missing
values, then the first statistics of every column (count, mean, deviation, extremes), monthly
and hourly means, a histogram of each speed in 1 m/s bins, the direction shares in 12 sectors
and a two-parameter Weibull fit of each speed.

Usage: pandas_pass.py FILE  (prints one line with the number of records and columns)
"""
import sys

import numpy as np
import pandas as pd
from scipy import stats


def main(path):
    data = pd.read_csv(path, sep=r"\s+")
    stamp = pd.to_datetime(data.iloc[:, 0] + " " + data.iloc[:, 1], format="%d/%m/%Y %H:%M")
    values = data.iloc[:, 2:].astype(float).mask(lambda v: v <= -999.0)
    values.index = stamp
    summary = values.agg(["count", "mean", "std", "min", "max"])
    monthly = values.groupby([values.index.year, values.index.month]).mean()
    hourly = values.groupby(values.index.hour).mean()
    speeds = [c for c in values.columns if c.startswith("U")]
    directions = [c for c in values.columns if c.startswith("D")]
    results = [summary, monthly, hourly]
    for c in speeds:
        u = values[c].dropna().to_numpy()
        results.append(np.histogram(u, bins=np.arange(0.0, 41.0, 1.0))[0])
        u = u[u > 0]
        results.append(stats.weibull_min.fit(u, floc=0))
    for c in directions:
        d = values[c].dropna().to_numpy()
        results.append(np.bincount(((d + 15.0) % 360.0 // 30.0).astype(int), minlength=12))
    print(f"{len(values)} records, {values.shape[1]} columns, {len(results)} results")


if __name__ == "__main__":
    main(sys.argv[1])
