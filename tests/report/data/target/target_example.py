#!/usr/bin/env python3
"""The target-based analysis of target-example.csv, computed from the table alone.

Plain python3 with the math module; nothing of the report's code. Prints the least-squares
line of the |SIA| against |TIA| scatter, the per-eye values as the CSV's last 13 columns and
the three target tables as the summary lays them out, and
warns (on standard error) of any value within 2e-5 D (2e-4 degrees) of a rounding boundary
of its shown decimals, where the report's change, in the batch run's single precision and
its pi of 3.14159, could round the other way.

  python3 target_example.py target-example.csv
"""
import csv
import math
import sys

LABEL_WIDTH = 56  # the summary's label column: its widest label (the ellipse's) and a blank
CELL_WIDTH = 16
near = []


def shown(value, decimals, name, tolerance=2e-5):
    text = "%.*f" % (decimals, value)
    scaled = abs(value) * 10 ** decimals
    if abs(scaled - math.floor(scaled) - 0.5) < tolerance * 10 ** decimals:
        near.append("%s = %r" % (name, value))
    if text.startswith("-") and float(text) == 0.0:
        text = text[1:]
    return text


def plus(c, a):
    """A cylinder as plus cylinder: (magnitude, axis in [0, 180))."""
    if c < 0:
        c, a = -c, a + 90.0
    return c, a % 180.0


def vec(c, a):
    c, a = plus(c, a)
    t = math.radians(2.0 * a)
    return (c * math.cos(t), c * math.sin(t))


def mag(v):
    return math.hypot(v[0], v[1])


def axis(v):
    return math.degrees(math.atan2(v[1], v[0])) / 2.0 % 180.0


def shown_axis(a, decimals, name):
    """An axis that rounds up to 180 is the same axis as 0."""
    text = shown(a, decimals, name, 2e-4)
    return shown(0.0, decimals, name) if text.startswith("180") else text


def hundredths(value):
    return round(value * 100)  # of a value already shown with 2 decimals


def mean_sd_median(values):
    n = len(values)
    if n == 0:
        return None, None, None
    m = sum(values) / n
    sd = math.sqrt(sum((v - m) ** 2 for v in values) / (n - 1)) if n >= 2 else None
    s = sorted(values)
    med = s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2
    return m, sd, med


def t_quantile_975(df):
    """By Simpson's rule on Student's density and bisection."""
    lc = math.lgamma((df + 1) / 2) - math.lgamma(df / 2) - 0.5 * math.log(df * math.pi)

    def upper_two_sided(t):
        steps = 4000
        h = t / steps
        f = lambda x: math.exp(lc - (df + 1) / 2 * math.log(1 + x * x / df))
        area = f(0) + f(t) + sum((4 if k % 2 else 2) * f(k * h) for k in range(1, steps))
        return 1 - 2 * area * h / 3

    lo, hi = 0.0, 64.0
    for _ in range(80):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if upper_two_sided(mid) > 0.05 else (lo, mid)
    return (lo + hi) / 2


def line(label, cells):
    return label.ljust(LABEL_WIDTH) + "".join(c.rjust(CELL_WIDTH) for c in cells)


rows = list(csv.DictReader(open(sys.argv[1], newline="")))
eyes = []
for r in rows:
    P = vec(float(r["pre_cyl"]), float(r["pre_axis"]))
    A = vec(float(r["post_cyl"]), float(r["post_axis"]))
    T = vec(float(r["target_cyl"]), float(r["target_axis"]))
    tia = (T[0] - P[0], T[1] - P[1])
    sia = (A[0] - P[0], A[1] - P[1])
    dv = (T[0] - A[0], T[1] - A[1])
    e = {"id": r["eye_id"], "tia": tia, "sia": sia, "dv": dv}
    name = r["eye_id"]
    for k in ("tia", "sia", "dv"):
        e[k + "_m"] = shown(mag(e[k]), 2, name + " |" + k + "|")
    e["me"] = shown(mag(sia) - mag(tia), 2, name + " ME")
    tia_zero = e["tia_m"] == "0.00"
    sia_zero = e["sia_m"] == "0.00"
    ae = None
    if not tia_zero and not sia_zero:
        d = math.degrees(math.atan2(sia[1], sia[0]) - math.atan2(tia[1], tia[0])) / 2.0
        while d > 90:
            d -= 180
        while d <= -90:
            d += 180
        ae = shown(d, 2, name + " AE", 2e-4)
        if ae == "-90.00":
            ae = "90.00"
    e["ae"] = ae
    if tia_zero:
        e["ci"] = e["ios"] = e["fe"] = e["fi"] = e["torque"] = None
    else:
        # FE = |SIA| cos 2AE and torque = |SIA| sin 2AE, with 2AE the angle between the
        # double-angle vectors (0 when |SIA| is 0: FE and torque are 0 then).
        two_ae = math.atan2(sia[1], sia[0]) - math.atan2(tia[1], tia[0])
        fe = mag(sia) * math.cos(two_ae)
        e["ci"] = shown(mag(sia) / mag(tia), 2, name + " CI")
        e["ios"] = shown(mag(dv) / mag(tia), 2, name + " IOS")
        e["fe"] = shown(fe, 2, name + " FE")
        e["fi"] = shown(fe / mag(tia), 2, name + " FI")
        e["torque"] = shown(mag(sia) * math.sin(two_ae), 2, name + " torque")
    eyes.append(e)

# The least-squares line of |SIA| on |TIA| (the scatter's), of the exact magnitudes.
xs = [mag(e["tia"]) for e in eyes]
ys = [mag(e["sia"]) for e in eyes]
mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
sxx = sum((x - mx) ** 2 for x in xs)
syy = sum((y - my) ** 2 for y in ys)
sxy = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
slope = sxy / sxx
intercept = my - slope * mx
print("scatter: least squares: y = %s x %s %s, r\u00b2 = %s" % (
    shown(slope, 3, "slope"), "-" if intercept < 0 else "+",
    shown(abs(intercept), 3, "intercept"), shown(sxy * sxy / (sxx * syy), 3, "r2")))
print("per-eye: tia_magnitude,tia_axis,sia_magnitude,sia_axis,dv_magnitude,dv_axis,me,ae,"
      "ci,ios,fe,fi,torque")
for e in eyes:
    cells = []
    for k in ("tia", "sia", "dv"):
        cells.append(e[k + "_m"])
        cells.append("-" if e[k + "_m"] == "0.00" else shown_axis(axis(e[k]), 2, e["id"] + " axis"))
    for k in ("me", "ae", "ci", "ios", "fe", "fi", "torque"):
        cells.append("-" if e[k] is None else e[k])
    print(e["id"] + ": " + ",".join(cells))
print()


def floats(key):
    return [float(e[key]) for e in eyes if e[key] is not None]


def dash(value, decimals, name):
    return "-" if value is None else shown(value, decimals, name)


print(line("target-based analysis", ["n", "mean", "SD", "median"]))
series = [("|TIA| (D)", floats("tia_m")), ("|SIA| (D)", floats("sia_m")),
          ("|DV| (D)", floats("dv_m")), ("ME = |SIA| - |TIA| (D)", floats("me")),
          ("|AE| (deg)", [abs(v) for v in floats("ae")]), ("CI = |SIA| / |TIA|", floats("ci")),
          ("IOS = |DV| / |TIA|", floats("ios")), ("FI = FE / |TIA|", floats("fi"))]
for label, values in series:
    m, sd, med = mean_sd_median(values)
    print(line(label, [str(len(values)), dash(m, 3, label + " mean"),
                       dash(sd, 3, label + " SD"), dash(med, 3, label + " median")]))
print()

n = len(eyes)
without_ratios = sum(1 for e in eyes if e["ci"] is None)
without_angle = sum(1 for e in eyes if e["ae"] is None)
cis = floats("ci")
logs = [math.log(c) for c in cis if c > 0]
k = len(logs)
gm = math.exp(sum(logs) / k)
ml = sum(logs) / k
half = t_quantile_975(k - 1) * math.sqrt(sum((v - ml) ** 2 for v in logs) / (k - 1) / k)
print(line("target-based figures", ["value"]))
print(line("eyes with a target", [str(n)]))
print(line("|TIA| 0.00 D: no CI, IOS, FE, FI, torque", [str(without_ratios)]))
print(line("|TIA| or |SIA| 0.00 D: no AE", [str(without_angle)]))
print(line("CI 0.00: left out of the geometric mean", [str(len(cis) - k)]))
print(line("CI geometric mean (mean of ln CI)", [shown(gm, 3, "geometric mean")]))
print(line("CI 95% interval (ln scale, back by exp)",
           [shown(math.exp(ml - half), 3, "low") + " to " + shown(math.exp(ml + half), 3, "high")]))
for name in ("TIA", "SIA", "DV"):
    vs = [e[name.lower()] for e in eyes]
    cx = sum(v[0] for v in vs) / n
    cy = sum(v[1] for v in vs) / n
    sd = math.sqrt(sum((v[0] - cx) ** 2 + (v[1] - cy) ** 2 for v in vs) / (n - 1))
    print(line("centroid of %s (D)" % name, [shown(math.hypot(cx, cy), 3, name + " centroid")]))
    print(line("centroid axis of %s (deg)" % name, [shown_axis(axis((cx, cy)), 1, name + " axis")]))
    print(line("SD of the %s centroid (D)" % name, [shown(sd, 3, name + " SD")]))
aes = floats("ae")
for limit in (5, 15):
    share = 100.0 * sum(1 for a in aes if abs(a) <= limit) / len(aes)
    print(line("|AE| at most %d deg (%%)" % limit, [shown(share, 1, "AE share")]))
for limit in ("0.25", "0.50", "1.00"):
    share = 100.0 * sum(1 for v in floats("dv_m") if v <= float(limit)) / n
    print(line("|DV| at most %s D (%%)" % limit, [shown(share, 1, "DV share")]))
print()
print(line("angle of error (deg)", ["eyes"]))
bins = [0] * 20
for a in aes:
    h = hundredths(a)
    bins[0 if h < -4500 else 19 if h >= 4500 else 1 + (h + 4500) // 500] += 1
for b in range(20):
    label = ("below -45" if b == 0 else "45 and above" if b == 19
             else "[%d, %d)" % (-45 + 5 * (b - 1), -40 + 5 * (b - 1)))
    print(line(label, [str(bins[b])]))
for warning in near:
    print("near a rounding boundary: " + warning, file=sys.stderr)
