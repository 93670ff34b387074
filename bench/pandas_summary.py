#!/usr/bin/python3
"""The summary of torivect-report FILE, written as a researcher would write it with pandas,
numpy and scipy (vectorised, double precision): the yardstick of bench/report_vs_scripts.sh.

    bench/pandas_summary.py [--header] FILE

FILE is a batch data file, one row of four numbers per line (t0 magnitude, t0 axis, t1
magnitude, t1 axis), separated by blanks; --header skips a first line of column names. Every
row must be finite (the report would list the others as left out; this script does not).

The figures are those of the report's table, laid out as it lays them out, so that
bench/check_scripts.sh can compare the two line by line:
  - each reading in plus-cylinder form (a negative cylinder negated, its axis less 90, in
    single precision as read), on the double-angle plane: x = M cos 2t, y = M sin 2t;
  - the change is the vector of t1 less that of t0; its magnitude as the batch record stores
    it (a float); its axis class from the whole degree of its plus-cylinder axis;
  - the magnitudes as shown with two decimals (the hundredths, halves to even) give the mean
    absolute magnitude, its SD, the median, the extremes and the cumulative percentages;
  - the 95% prediction ellipse of the eyes, the 95% ellipse of the centroid and Hotelling's T2
    of the centroid against zero, from the covariance with n - 1.
"""

import sys

import numpy as np
import pandas as pd
from scipy import stats

SINGULARITY = 1e-9  # det S <= this * (trace S)^2: no ellipses
EQUAL_SPREAD = 1e-9  # the principal variances this close: circles without an orientation


def fixed(value, decimals):
    """Fixed decimals; a negative number that rounds to zero shows as zero."""
    text = f"{value:.{decimals}f}"
    if text.startswith("-") and text.strip("-0.") == "":
        text = text[1:]
    return text


def shown_axis(axis, decimals):
    text = fixed(axis, decimals)
    return fixed(0.0, decimals) if text.startswith("180") else text


def modulo180(degrees):
    a = np.fmod(degrees, 180.0)
    a = np.where(a < 0.0, a + 180.0, a)
    return np.where(a >= 180.0, 0.0, a)


def whole_degree(degrees):
    return np.trunc(degrees + np.copysign(0.5, degrees))


def reading(magnitude, axis):
    """A reading's vector, its shown hundredths and its class axis."""
    negative = magnitude < 0
    m = np.where(negative, -magnitude, magnitude).astype(np.float64)
    a = modulo180(np.where(negative, axis - np.float32(90), axis).astype(np.float64))
    angle = np.deg2rad(2.0 * a)
    return m * np.cos(angle), m * np.sin(angle), np.rint(m * 100.0), modulo180(whole_degree(a))


def change(x0, y0, x1, y1):
    """The change's vector, shown hundredths and class axis (plus-cylinder form)."""
    x = x1 - x0
    y = y1 - y0
    magnitude = np.hypot(x, y).astype(np.float32).astype(np.float64)
    axis = modulo180(np.rad2deg(np.arctan2(y, x)) / 2.0)
    # The zero vector: the record's minus-cylinder axis is 90, its plus axis 0.
    axis = np.where((x == 0.0) & (y == 0.0), 0.0, axis)
    return x, y, np.rint(magnitude * 100.0), modulo180(whole_degree(axis))


def summary(x, y, hundredths, class_axis):
    """The figures of one column, as a dict of the cells (None where the report shows -)."""
    n = len(x)
    shown = hundredths / 100.0
    cx, cy = x.mean(), y.mean()
    magnitude = np.hypot(cx, cy)
    axis = modulo180(np.degrees(np.arctan2(cy, cx)) / 2.0)
    has_axis = fixed(magnitude, 3) != fixed(0.0, 3)
    cov = np.cov(np.vstack([x, y]), ddof=1) if n >= 2 else None
    zero = hundredths == 0
    wtr = (class_axis >= 60) & (class_axis <= 120) & ~zero
    atr = ((class_axis <= 30) | (class_axis >= 150)) & ~zero
    cells = {
        "eyes": str(n),
        "centroid (D)": fixed(magnitude, 3),
        "centroid axis, plus cylinder (deg)": shown_axis(axis, 1) if has_axis else None,
        "centroid, minus cylinder": (fixed(-magnitude, 3) + " x " +
                                     shown_axis(float(modulo180(axis + 90.0)), 1))
        if has_axis else None,
        "SD of x (D)": fixed(np.sqrt(cov[0, 0]), 3) if n >= 2 else None,
        "SD of y (D)": fixed(np.sqrt(cov[1, 1]), 3) if n >= 2 else None,
        "SD of the centroid (D)": fixed(np.sqrt(cov[0, 0] + cov[1, 1]), 3) if n >= 2 else None,
        "mean absolute magnitude (D)": fixed(shown.mean(), 3),
        "SD of the magnitude (D)": fixed(shown.std(ddof=1), 3) if n >= 2 else None,
        "median magnitude (D)": fixed(np.median(hundredths) / 100.0, 3),
        "minimum magnitude (D)": fixed(shown.min(), 2),
        "maximum magnitude (D)": fixed(shown.max(), 2),
    }
    for step in range(1, 9):
        cells[f"magnitude at most {fixed(0.25 * step, 2)} D (%)"] = fixed(
            100.0 * np.count_nonzero(hundredths <= 25 * step) / n, 1)
    cells["without astigmatism (0.00 D)"] = str(np.count_nonzero(zero))
    cells["with the rule (60 to 120)"] = str(np.count_nonzero(wtr))
    cells["against the rule (0 to 30, 150 to 180)"] = str(np.count_nonzero(atr))
    cells["oblique"] = str(n - np.count_nonzero(zero | wtr | atr))

    ellipse = ["95% prediction ellipse of the eyes, major semi-axis (D)",
               "95% prediction ellipse of the eyes, minor semi-axis (D)",
               "major axis on the plot (deg)", "major axis as a cylinder axis (deg)",
               "F(0.95; 2, n-2)", "95% centroid ellipse, major semi-axis (D)",
               "95% centroid ellipse, minor semi-axis (D)",
               "Hotelling T2 (centroid against zero)", "Hotelling F(2, n-2)", "Hotelling p"]
    note = None
    trace = cov[0, 0] + cov[1, 1] if n >= 2 else 0.0
    det = np.linalg.det(cov) if n >= 2 else 0.0
    if n < 3:
        note = f"they need at least 3 eyes, there {'is' if n == 1 else 'are'} {n}."
    elif not det > SINGULARITY * trace * trace:
        note = ("all eyes are without astigmatism, so the spread is zero."
                if np.all(zero) else
                "the eyes lie on one point or one line of the plot (singular covariance: "
                "det S <= 1e-9 (trace S)^2).")
    if note is not None:
        cells.update({label: None for label in ellipse})
        return cells, note

    eigenvalues, eigenvectors = np.linalg.eigh(cov)  # ascending
    minor, major = np.maximum(eigenvalues[0], 0.0), eigenvalues[1]
    oriented = major - minor > EQUAL_SPREAD * trace
    angle = float(modulo180(np.degrees(np.arctan2(eigenvectors[1, 1], eigenvectors[0, 1]))))
    f95 = stats.f.ppf(0.95, 2, n - 2)
    prediction = 2.0 * (n - 1) * (n + 1) / (n * (n - 2)) * f95
    centroid = 2.0 * (n - 1) / (n - 2) * f95 / n
    c = np.array([cx, cy])
    t2 = n * c @ np.linalg.solve(cov, c)
    f = (n - 2) / (2.0 * (n - 1)) * t2
    p = stats.f.sf(f, 2, n - 2)
    values = [fixed(np.sqrt(prediction * major), 3), fixed(np.sqrt(prediction * minor), 3),
              shown_axis(angle, 2) if oriented else None,
              fixed(angle / 2.0, 2) if oriented else None,
              fixed(f95, 3), fixed(np.sqrt(centroid * major), 3),
              fixed(np.sqrt(centroid * minor), 3), fixed(t2, 3), fixed(f, 3),
              "< 0.001" if p < 0.001 else fixed(p, 3)]
    cells.update(zip(ellipse, values))
    return cells, None


def main(argv):
    header = "--header" in argv[1:]
    files = [a for a in argv[1:] if a != "--header"]
    if len(files) != 1:
        sys.exit("usage: pandas_summary.py [--header] FILE")
    rows = pd.read_csv(files[0], sep=r"\s+", header=None, skiprows=1 if header else 0,
                       names=["m0", "a0", "m1", "a1"], dtype=np.float64)
    m0, a0, m1, a1 = (rows[c].to_numpy().astype(np.float32) for c in rows.columns)
    x0, y0, h0, c0 = reading(m0, a0)
    x1, y1, h1, c1 = reading(m1, a1)
    columns = {"t0": summary(x0, y0, h0, c0), "t1": summary(x1, y1, h1, c1),
               "change": summary(*change(x0, y0, x1, y1))}

    labels = list(columns["t0"][0].keys())
    cells = {name: [cs.get(label) or "-" for label in labels]
             for name, (cs, _) in columns.items()}
    label_width = max(42, max(len(label) for label in labels) + 1)
    widths = {name: max(16, len(name) + 2, max(len(c) + 2 for c in cs))
              for name, cs in cells.items()}
    out = ["".ljust(label_width) + "".join(name.rjust(widths[name]) for name in cells)]
    for i, label in enumerate(labels):
        out.append(label.ljust(label_width) +
                   "".join(cs[i].rjust(widths[name]) for name, cs in cells.items()))
    notes = [f"{name}: no ellipses and no test: {note}"
             for name, (_, note) in columns.items() if note is not None]
    if notes:
        out += [""] + notes
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv)
