#!/usr/bin/env python3
"""Writes zav_sigs.ico, the plug-in's icon: one 32 x 32 image with a 256-colour
palette. A blue tile with rounded corners carries a white "Z" above a row of
amber bars, the bytes of a signature. Run it from this folder to redraw."""
import struct

SIZE = 32
# Palette: index 0 transparent background, then the few colours drawn; the
# rest of the 256 entries are a grey ramp so the palette is complete.
PALETTE = [(0, 0, 0), (0x1E, 0x3A, 0x8A), (0x2F, 0x5B, 0xD0), (0xFF, 0xFF, 0xFF), (0xF5, 0xA5, 0x24)]
PALETTE += [(g, g, g) for g in range(256 - len(PALETTE))]
TRANSPARENT, DARK, LIGHT, WHITE, AMBER = range(5)


def inside_tile(x, y):
    # Rounded corners of radius 4.
    r = 4
    cx = min(max(x, r), SIZE - 1 - r)
    cy = min(max(y, r), SIZE - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def pixel(x, y):
    if not inside_tile(x, y):
        return TRANSPARENT
    # The "Z": top bar, bottom bar and the diagonal between them.
    if 5 <= x <= 26 and (5 <= y <= 8 or 19 <= y <= 22):
        return WHITE
    if 9 <= y <= 18 and 0 <= (26 - x) - (y - 5) * 21 // 14 + 2 <= 4:
        return WHITE
    # Signature bytes: amber bars along the bottom.
    if 25 <= y <= 27 and 4 <= x <= 27 and (x - 4) % 5 < 3:
        return AMBER
    return LIGHT if y < 16 else DARK


def icon_bytes():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    xor = b"".join(bytes(row) for row in reversed(rows))  # bottom-up
    mask = b""
    for row in reversed(rows):
        bits = 0
        for x, p in enumerate(row):
            if p == TRANSPARENT:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    image = header + palette + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 22)
    return directory + image


if __name__ == "__main__":
    with open("zav_sigs.ico", "wb") as f:
        f.write(icon_bytes())
