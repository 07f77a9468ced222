#!/usr/bin/env python3
"""Draws the application's icon: two threads writing into one shared page.

Writes smthreads.ico (a 32 x 32 and a 16 x 16 image of 16 colours each) and
the same pictures as PNG files for the desktop's icon theme.
Run it from this folder: python3 draw_icon.py
"""
import math
import struct
import zlib

PALETTE = [  # the classic 16 colours
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GRAY, SILVER, WHITE, RED, BLUE, NAVY, MAROON = 0, 8, 7, 15, 9, 12, 4, 1
CLEAR = None


def draw(n):
    """Returns n rows of n palette indices (None = transparent)."""
    s = n / 32.0
    img = [[CLEAR] * n for _ in range(n)]

    def put(x, y, c):
        if 0 <= x < n and 0 <= y < n:
            img[y][x] = c

    # The shared page with its lines of text.
    left, top, right, bottom = round(9 * s), round(3 * s), round(29 * s), round(29 * s)
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            put(x, y, BLACK if edge else WHITE)
    step = max(2, round(4 * s))
    for y in range(top + step, bottom - 1, step):
        for x in range(left + max(2, round(4 * s)), right - 1):
            put(x, y, SILVER if n >= 32 else GRAY)
    # Two threads winding down the left side into the page.
    for colour, shade, phase, x0 in ((RED, MAROON, 0.0, 3.5), (BLUE, NAVY, math.pi, 6.5)):
        for i in range(0, 64):
            t = i / 63.0
            y = 2 * s + t * 27 * s
            x = (x0 + 2.2 * math.sin(phase + t * 2.5 * math.pi)) * s
            put(int(x), int(y), colour)
            if n >= 32:
                put(int(x) + 1, int(y), shade)
    return img


def bmp_entry(img):
    n = len(img)
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    xor_rows, and_rows = [], []
    for row in reversed(img):  # bottom-up
        nibbles = [0 if c is None else c for c in row]
        packed = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, n, 2))
        xor_rows.append(packed.ljust((len(packed) + 3) // 4 * 4, b'\0'))
        bits = 0
        mask = bytearray()
        for i, c in enumerate(row):
            bits = (bits << 1) | (1 if c is None else 0)
            if i % 8 == 7:
                mask.append(bits)
                bits = 0
        and_rows.append(bytes(mask).ljust((len(mask) + 3) // 4 * 4, b'\0'))
    return header + palette + b''.join(xor_rows) + b''.join(and_rows)


def write_ico(path, images):
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for img in images:
        blob = bmp_entry(img)
        n = len(img)
        entries.append(struct.pack('<BBBBHHII', n, n, 16, 0, 1, 4, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, 1, len(images)) + b''.join(entries) + b''.join(blobs))


def write_png(path, img):
    n = len(img)
    raw = b''.join(
        b'\0' + b''.join(bytes(PALETTE[c]) + b'\xff' if c is not None else b'\0\0\0\0' for c in row)
        for row in img)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack(
            '>I', zlib.crc32(kind + data) & 0xffffffff)

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', n, n, 8, 6, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


if __name__ == '__main__':
    big, small = draw(32), draw(16)
    write_ico('smthreads.ico', [big, small])
    write_png('smthreads-32.png', big)
    write_png('smthreads-16.png', small)
