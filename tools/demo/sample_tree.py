"""Makes the demo server's sample tree in ROOT (an empty or missing folder).

    python3 sample_tree.py ROOT

Folders nested two deep and one left empty, text files, a picture, a file of a few MiB, and
names with spaces and characters beyond ASCII, so that a newcomer sees the client handle each.
Only the standard library: the picture is a PNG written here.
"""
import math
import os
import struct
import sys
import zlib

BIG_FILE_BYTES = 4 * 1024 * 1024

READ_ME = """\
Welcome to the Tidewinder demo server.

This server runs on your own machine for as long as the demo does, with a tree made
for the demo. Download a file, upload it into "Inbox", rename or delete what you like:
everything here goes away when Tidewinder ends.
"""

TEXT_FILES = {
    "Read me.txt": READ_ME,
    "Documents/Shopping list.txt": "Rope\nLantern oil\nSea biscuits\nCharts of the bay\n",
    "Documents/Harbour/Tide table.txt": (
        "Day        High water  Low water\n"
        "Monday     06:12       12:25\n"
        "Tuesday    06:58       13:10\n"
        "Wednesday  07:41       13:54\n"
    ),
    "Ünïcødé/Café crème.txt": "Grüße aus Köln, ¡hola!, Ελληνικά, 日本語.\n",
}

EMPTY_FOLDERS = ["Inbox"]


def png(width, height, pixel):
    """An 8-bit RGB PNG whose colour at (x, y) is pixel(x, y)."""
    rows = b"".join(
        b"\0" + bytes(channel for x in range(width) for channel in pixel(x, y))
        for y in range(height)
    )

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def seascape(x, y):
    """A sun over a sky that pales towards the horizon, and the sea's swell below it."""
    horizon = 70 + 4 * math.sin(x / 9.0)
    if y >= horizon:
        swell = 0.5 + 0.5 * math.sin(x / 6.0 + y / 2.5)
        return (0, int(60 + 40 * swell), int(120 + 60 * swell))
    if (x - 120) ** 2 + (y - 30) ** 2 <= 15 ** 2:
        return (255, 210, 60)
    return (int(120 + y), int(170 + y), 240)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: sample_tree.py ROOT")
    root = sys.argv[1]
    for name, text in TEXT_FILES.items():
        write(os.path.join(root, name), text.encode("utf-8"))
    for name in EMPTY_FOLDERS:
        os.makedirs(os.path.join(root, name), exist_ok=True)
    write(os.path.join(root, "Pictures", "Seascape.png"), png(160, 100, seascape))
    write(os.path.join(root, "Big file.bin"), os.urandom(BIG_FILE_BYTES))


if __name__ == "__main__":
    main()
