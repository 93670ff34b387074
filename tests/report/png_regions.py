#!/usr/bin/env python3
"""Checks regions of a PNG screenshot: each must not be blank and must hold the point colour.

    png_regions.py SHOT.png RRGGBB X0,Y0,X1,Y1 [X0,Y0,X1,Y1 ...]

A pixel is blank when it is white (all channels at least 245). A pixel holds the point colour
when it is that colour laid semi-transparently over white: its hue lies close to the colour's
(each channel's distance to white in proportion to the colour's own, within 12 per cent).
Standard library only (zlib); 8-bit RGB or RGBA, not interlaced, as Chromium writes them.
"""
import struct
import sys
import zlib


def read_png(path):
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
    for _ in range(height):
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


def main():
    path, colour, boxes = sys.argv[1], sys.argv[2], sys.argv[3:]
    target = [int(colour[i:i + 2], 16) for i in (0, 2, 4)]
    depth = [255 - c for c in target]
    width, height, channels, rows = read_png(path)
    failed = False
    for box in boxes:
        x0, y0, x1, y1 = (int(v) for v in box.split(","))
        if x1 > width or y1 > height:
            print(f"region {box}: outside the {width}x{height} screenshot")
            failed = True
            continue
        drawn = coloured = 0
        for y in range(y0, y1):
            line = rows[y]
            for x in range(x0, x1):
                r, g, b = line[x * channels:x * channels + 3]
                if min(r, g, b) >= 245:
                    continue
                drawn += 1
                away = [255 - r, 255 - g, 255 - b]
                strength = away[2] / depth[2] if depth[2] else 0
                if strength > 0.2 and all(abs(a - strength * d) <= 0.12 * 255 for a, d in zip(away, depth)):
                    coloured += 1
        ok = drawn > 1000 and coloured > 50
        print(f"region {box}: {drawn} drawn pixels, {coloured} in the point colour: {'ok' if ok else 'FAILED'}")
        failed |= not ok
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
