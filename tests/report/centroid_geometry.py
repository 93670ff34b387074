#!/usr/bin/env python3
"""Where a plot of the HTML page draws its centroid, in the plot's own units (520 wide).

    centroid_geometry.py PAGE.html READING

Prints "CX CY MARKER ELLIPSE": the centre of the centroid's dashed ellipse (the 95% confidence
ellipse of the centroid, drawn on the plot itself, not in an inset), how far the centroid
marker reaches from it (its farthest vertex and half its outline), and how far the ellipse
reaches (its larger semi-axis and half its line). Standard library only.
"""
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def main():
    page, reading = sys.argv[1], sys.argv[2]
    root = ET.parse(page).getroot()
    plot = None
    for element in root.iter():
        if element.get("id") == f"figure-{reading}":
            plot = element.find(f"{SVG}svg")
    if plot is None:
        raise SystemExit(f"{page}: no plot of {reading}")
    area = f"url(#{reading}-plot-area)"
    for group in plot.iter(f"{SVG}g"):
        if group.get("clip-path") != area:
            continue
        ellipses = [e for e in group.iter(f"{SVG}ellipse") if e.get("stroke-dasharray")]
        markers = [p for p in group if p.get("stroke") == "#000000"]
        if not ellipses or not markers:
            continue
        e = ellipses[0]
        cx, cy = float(e.get("cx")), float(e.get("cy"))
        ellipse = max(float(e.get("rx")), float(e.get("ry"))) + float(e.get("stroke-width")) / 2
        marker = markers[0]
        if marker.tag == f"{SVG}circle":
            reach = float(marker.get("r"))
        else:
            numbers = [float(v) for v in re.findall(r"-?[0-9.]+", marker.get("d"))]
            reach = max(((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                        for x, y in zip(numbers[0::2], numbers[1::2]))
        reach += float(marker.get("stroke-width", "0")) / 2
        print(f"{cx} {cy} {reach:.2f} {ellipse:.2f}")
        return
    raise SystemExit(f"{page}: the {reading} plot has no centroid with ellipses")


if __name__ == "__main__":
    main()
