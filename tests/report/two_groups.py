#!/usr/bin/env python3
"""The figures of the two-group worked example (data/groups-a.txt, data/groups-b.txt),
computed independently of torivect-report: two-pass means and covariances on the double-angle
plane, the two-sample Hotelling T2 with the pooled covariance and its F(2, n1+n2-3) p in
closed form, and Welch's t test with the Welch-Satterthwaite degrees of freedom, whose
two-sided p is integrated numerically from the t density (not by the incomplete beta
function the report uses). Standard library only.

    python3 two_groups.py > data/two-groups.expected

Each output line, tab-separated: the table, the label, the column, the exact value (17
significant digits) and the decimals the summary shows it with. The report's change carries
the batch run's single-precision arithmetic, so the test allows it a little more than the
half unit of the last decimal; the script stops when a change magnitude lies so near a half
hundredth that this arithmetic could tip its shown value, which the Welch test uses."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GROUPS = [("A", "groups-a.txt"), ("B", "groups-b.txt")]


def read_rows(name):
    with open(os.path.join(HERE, "data", name)) as f:
        return [tuple(float(v) for v in line.split()) for line in f if line.strip()]


def vector(magnitude, axis):
    # Plus cylinder: the fixtures hold no negative magnitude.
    angle = math.radians(2.0 * axis)
    return magnitude * math.cos(angle), magnitude * math.sin(angle)


def eyes_of(rows):
    """By reading: the (x, y, shown magnitude) of each eye."""
    readings = {"t0": [], "t1": [], "change": []}
    for m0, a0, m1, a1 in rows:
        x0, y0 = vector(m0, a0)
        x1, y1 = vector(m1, a1)
        readings["t0"].append((x0, y0, m0))
        readings["t1"].append((x1, y1, m1))
        cx, cy = x1 - x0, y1 - y0
        magnitude = math.hypot(cx, cy)
        hundredths = magnitude * 100.0
        # The report rounds the batch run's single-precision change: stay clear of halves.
        if abs(hundredths - math.floor(hundredths) - 0.5) < 0.01:
            sys.exit("a change magnitude is too near a half hundredth: %r" % magnitude)
        readings["change"].append((cx, cy, round(hundredths) / 100.0))
    return readings


def mean(values):
    return sum(values) / len(values)


def centroid(eyes):
    mx = mean([e[0] for e in eyes])
    my = mean([e[1] for e in eyes])
    magnitude = math.hypot(mx, my)
    axis = math.degrees(math.atan2(my, mx)) / 2.0 % 180.0
    return mx, my, magnitude, axis


def comoments(eyes):
    mx, my, _, _ = centroid(eyes)
    sxx = sum((e[0] - mx) ** 2 for e in eyes)
    syy = sum((e[1] - my) ** 2 for e in eyes)
    sxy = sum((e[0] - mx) * (e[1] - my) for e in eyes)
    return sxx, syy, sxy


def hotelling(a, b):
    n1, n2 = len(a), len(b)
    ca, cb = comoments(a), comoments(b)
    within = n1 + n2 - 2
    sxx, syy, sxy = [(p + q) / within for p, q in zip(ca, cb)]
    dx = centroid(a)[0] - centroid(b)[0]
    dy = centroid(a)[1] - centroid(b)[1]
    # d' S^-1 d with the inverse of the 2 x 2 matrix written out.
    det = sxx * syy - sxy * sxy
    quadratic = (syy * dx * dx - 2 * sxy * dx * dy + sxx * dy * dy) / det
    t2 = n1 * n2 / (n1 + n2) * quadratic
    m = n1 + n2 - 3
    f = m / (2 * within) * t2
    p = (1 + 2 * f / m) ** (-m / 2)
    return t2, f, p


def t_two_sided_p(t, df):
    # With t = sqrt(df) tan(u) the t density becomes cos(u)^(df-1) / B(df/2, 1/2);
    # Simpson's rule from atan(|t|/sqrt(df)) to pi/2.
    lower = math.atan(abs(t) / math.sqrt(df))
    upper = math.pi / 2
    steps = 200000
    h = (upper - lower) / steps
    total = 0.0
    for k in range(steps + 1):
        weight = 1 if k in (0, steps) else (4 if k % 2 else 2)
        total += weight * math.cos(lower + k * h) ** (df - 1)
    integral = total * h / 3
    beta = math.exp(math.lgamma(df / 2) + math.lgamma(0.5) - math.lgamma(df / 2 + 0.5))
    return 2 * integral / beta


def welch(a, b):
    ma = [e[2] for e in a]
    mb = [e[2] for e in b]
    n1, n2 = len(ma), len(mb)
    v1 = sum((v - mean(ma)) ** 2 for v in ma) / (n1 - 1) / n1
    v2 = sum((v - mean(mb)) ** 2 for v in mb) / (n2 - 1) / n2
    t = (mean(ma) - mean(mb)) / math.sqrt(v1 + v2)
    df = (v1 + v2) ** 2 / (v1 * v1 / (n1 - 1) + v2 * v2 / (n2 - 1))
    return t, df, t_two_sided_p(t, df)


def main():
    groups = [(name, eyes_of(read_rows(file))) for name, file in GROUPS]
    out = []
    for reading in ("t0", "t1", "change"):
        columns = [("pooled", [e for _, g in groups for e in g[reading]])]
        columns += [(name, g[reading]) for name, g in groups]
        for column, eyes in columns:
            _, _, magnitude, axis = centroid(eyes)
            out.append((reading, "eyes", column, len(eyes), 0))
            out.append((reading, "centroid (D)", column, magnitude, 3))
            out.append((reading, "centroid axis, plus cylinder (deg)", column, axis, 1))
            out.append((reading, "mean absolute magnitude (D)", column,
                        mean([e[2] for e in eyes]), 3))
    (_, a), (_, b) = groups
    for reading in ("t0", "t1", "change"):
        t2, f, p = hotelling(a[reading], b[reading])
        t, df, wp = welch(a[reading], b[reading])
        table = "two-sample tests"
        out.append((table, "Hotelling T2 (equal centroids)", reading, t2, 3))
        out.append((table, "Hotelling F(2, n1+n2-3)", reading, f, 3))
        out.append((table, "Hotelling p", reading, p, 3))
        out.append((table, "Welch t (equal mean absolute magnitudes)", reading, t, 3))
        out.append((table, "Welch degrees of freedom", reading, df, 2))
        out.append((table, "Welch p (two-sided)", reading, wp, 3))
    for table, label, column, value, decimals in out:
        print("%s\t%s\t%s\t%.17g\t%d" % (table, label, column, value, decimals))


if __name__ == "__main__":
    main()
