#!/usr/bin/python3
"""Prints what an xlsx holds, as openpyxl reads it, as one JSON object.

    xlsx_dump.py BOOK.xlsx

{"sheets": N, "title": ..., "merged": ["D1:F1", ...], "widths": {"B": 12.0},
 "cells": {"A1": {"value": ..., "type": "s"|"n", "bold": bool, "align": ...,
                  "fill": "D2E9FF"|null, "border": "thin"|null, "borderColor": ...}}}

An independent reader for the tests: the program's own code never reads
these files back this way.
"""
import json
import sys

import openpyxl


def colour(c):
    if c is None or c.rgb is None or not isinstance(c.rgb, str):
        return None
    return c.rgb[-6:].upper()


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    sheet = book.worksheets[0]
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            fill = None
            if cell.fill is not None and cell.fill.fill_type == "solid":
                fill = colour(cell.fill.fgColor)
            sides = [cell.border.left, cell.border.right, cell.border.top, cell.border.bottom]
            styles = {s.style for s in sides}
            colours = {colour(s.color) for s in sides}
            cells[cell.coordinate] = {
                "value": cell.value,
                "type": cell.data_type,
                "bold": bool(cell.font.b),
                "align": cell.alignment.horizontal,
                "fill": fill,
                "border": styles.pop() if len(styles) == 1 else "mixed",
                "borderColor": colours.pop() if len(colours) == 1 else "mixed",
            }
    widths = {key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth}
    print(json.dumps({
        "widths": widths,
        "sheets": len(book.worksheets),
        "title": sheet.title,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "cells": cells,
    }, ensure_ascii=False))


if __name__ == "__main__":
    main()
