#!/usr/bin/python3
"""A contact sheet of pictures, in rows, each labelled with its file's number:

    tools/contact-sheet.py OUT.png COLUMNS WIDTH PICTURE...

Used for docs/levels.png, the start views of the thirty campaign levels (see
tools/level-shots.sh). Needs Debian's python3-pil (tools/setup.sh --dev)."""
import re, sys
from PIL import Image, ImageDraw, ImageFont


def main():
    if len(sys.argv) < 5:
        print(__doc__)
        return 2
    out, cols, width, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
    first = Image.open(files[0])
    height = width * first.height // first.width
    rows = (len(files) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * width, rows * height), (20, 20, 20))
    draw = ImageDraw.Draw(sheet)
    try:
        font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", max(12, height // 9))
    except OSError:
        font = ImageFont.load_default()
    for i, f in enumerate(files):
        pic = Image.open(f).convert("RGB").resize((width, height), Image.LANCZOS)
        x, y = (i % cols) * width, (i // cols) * height
        sheet.paste(pic, (x, y))
        label = (re.findall(r"\d+", f.rsplit("/", 1)[-1]) or [str(i + 1)])[-1].lstrip("0") or "0"
        draw.text((x + 8, y + 6), label, fill=(255, 255, 255), font=font, stroke_width=2, stroke_fill=(0, 0, 0))
    sheet.save(out, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
