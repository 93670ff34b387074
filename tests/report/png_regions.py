#!/usr/bin/env python3
"""Checks regions of a PNG screenshot: each must not be blank and must hold the point colour.

    png_regions.py SHOT.png RRGGBB[,RRGGBB ...] X0,Y0,X1,Y1 [X0,Y0,X1,Y1 ...]

With several colours each region must hold each of them. Or checks a ring round a point: at least MIN pixels of the colour lie further than R0 and at
most R1 from (CX, CY), and R1 is more than R0 (a ring that is there at all).

    png_regions.py --ring SHOT.png RRGGBB CX,CY,R0,R1 MIN

A pixel is blank when it is white (all channels at least 245). A pixel holds the point colour
when it is that colour laid semi-transparently over white: its hue lies close to the colour's
(each channel's distance to white in proportion to the colour's own, within 12 per cent).
Standard library only (zlib); 8-bit RGB or RGBA, not interlaced, as Chromium writes them.
"""
import struct
import sys
import zlib


def read_png(path, needed=None):
    """The image's rows, the first `needed` of them only when given."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise SystemExit(f"{path}: unsupported PNG (depth {depth}, colour {colour})")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height if needed is None else min(height, needed)):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def in_colour(pixel, depth):
    """Whether the pixel is the colour laid (semi-)transparently over white."""
    r, g, b = pixel
    away = [255 - r, 255 - g, 255 - b]
    strength = away[2] / depth[2] if depth[2] else 0
    return strength > 0.2 and all(abs(a - strength * d) <= 0.12 * 255 for a, d in zip(away, depth))


def ring(path, depth, geometry, minimum):
    cx, cy, r0, r1 = (float(v) for v in geometry.split(","))
    width, height, channels, rows = read_png(path, int(cy + r1) + 3)
    height = len(rows)
    if r1 <= r0:
        print(f"ring {geometry}: empty, the outer radius is within the inner one: FAILED")
        return False
    coloured = 0
    for y in range(max(0, int(cy - r1) - 1), min(height, int(cy + r1) + 2)):
        line = rows[y]
        for x in range(max(0, int(cx - r1) - 1), min(width, int(cx + r1) + 2)):
            distance = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            if r0 < distance <= r1 and in_colour(line[x * channels:x * channels + 3], depth):
                coloured += 1
    ok = coloured >= minimum
    print(f"ring {geometry}: {coloured} pixels in the colour (at least {minimum}): "
          f"{'ok' if ok else 'FAILED'}")
    return ok


def main():
    if sys.argv[1] == "--ring":
        path, colour, geometry, minimum = sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
        depth = [255 - int(colour[i:i + 2], 16) for i in (0, 2, 4)]
        sys.exit(0 if ring(path, depth, geometry, minimum) else 1)
    path, colours, boxes = sys.argv[1], sys.argv[2].split(","), sys.argv[3:]
    depths = [[255 - int(colour[i:i + 2], 16) for i in (0, 2, 4)] for colour in colours]
    # Only the rows down to the lowest region are decoded.
    width, height, channels, rows = read_png(path, max(int(b.split(",")[3]) for b in boxes))
    failed = False
    for box in boxes:
        x0, y0, x1, y1 = (int(v) for v in box.split(","))
        if x1 > width or y1 > len(rows):
            print(f"region {box}: outside the {width}x{height} screenshot")
            failed = True
            continue
        drawn = 0
        coloured = [0] * len(colours)
        for y in range(y0, y1):
            line = rows[y]
            for x in range(x0, x1):
                pixel = line[x * channels:x * channels + 3]
                if min(pixel) >= 245:
                    continue
                drawn += 1
                for k, depth in enumerate(depths):
                    if in_colour(pixel, depth):
                        coloured[k] += 1
        for colour, count in zip(colours, coloured):
            ok = drawn > 1000 and count > 50
            print(f"region {box}: {drawn} drawn pixels, {count} in the colour {colour}: "
                  f"{'ok' if ok else 'FAILED'}")
            failed |= not ok
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
