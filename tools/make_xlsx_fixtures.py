#!/usr/bin/python3
"""Writes the workbook fixtures of tests/files/xlsx the way people make them.

lo_awards.xlsx and lo_types.xlsx: LibreOffice Calc (soffice --headless)
converting a CSV; openpyxl_awards.xlsx: openpyxl (Debian python3-openpyxl);
inline_rich.xlsx: the LibreOffice file with its sheet rewritten as
streaming writers produce them: inline strings with rich-text runs, a
rich-text shared string with a phonetic run, numbers stored as text, a
formula's cached string and an error value. (openpyxl writes inline strings,
LibreOffice shared strings.) Needs soffice and python3-openpyxl;
the tests only read the files kept in the repository.

  /usr/bin/python3 tools/make_xlsx_fixtures.py tests/files/xlsx
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl

out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "tests/files/xlsx")
os.makedirs(out, exist_ok=True)
tmp = tempfile.mkdtemp()

HEADER = "奖项,名额,每次抽取数,奖品名,奖品图,列数,字号\n"
LO_AWARDS = HEADER + (
    "一等奖,1,1,笔记本电脑,laptop.png,0,0\n"
    "二等奖,3,1,,,0,12\n"          # empty prize and picture cells, font 12 -> 16
    ",,,,,,\n"                       # a blank row is skipped
    "三等奖,10,5,\"保温杯, 500ml\",cup.jpg,5,300\n"
)
# Column 1 standard, 2 text (digits stay text), 3 a Y-M-D date, 4 standard.
LO_TYPES = "名称,编号,日期,数值\n甲,0012,2024-03-15,12.5\n乙,80000,1999-12-31,TRUE\n"


def soffice(name, text, options):
    csv = os.path.join(tmp, name + ".csv")
    with open(csv, "w", encoding="utf-8") as f:
        f.write(text)
    subprocess.run(["soffice", "--headless", "--infilter=CSV:" + options, "--convert-to", "xlsx",
                    "--outdir", out, csv], check=True, stdout=subprocess.DEVNULL)


soffice("lo_awards", LO_AWARDS, "44,34,76,1")
soffice("lo_types", LO_TYPES, "44,34,76,1,1/1/2/2/3/5/4/1")

wb = openpyxl.Workbook()
ws = wb.active
ws.append(["奖项", "名额", "每次抽取数", "奖品名", "奖品图", "列数", "字号"])
ws.append(["特等奖", 1, 1, "汽车", None, None, 80])   # numbers as numbers, blank cells
ws.append(["幸运奖", "20", "10", "红包", "hongbao.png", "2", "abc"])  # numbers as text
ws.append(["备用", True, False, None, None, None, None])  # booleans
openpyxl_file = os.path.join(out, "openpyxl_awards.xlsx")
wb.save(openpyxl_file)

# The LibreOffice book rewritten: inline strings, rich text, numbers as text.
SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>奖项</t></is></c><c r="B1" t="inlineStr"><is><t>名额</t></is></c></row>
<row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2" t="inlineStr"><is><t xml:space="preserve"> 5 </t></is></c><c r="C2" t="inlineStr"><is><r><t>1</t></r><r><rPr><b/></rPr><t>0</t></r></is></c></row>
<row r="4"><c r="A4" t="inlineStr"><is><t>&lt;三&gt;&amp;</t></is></c><c r="C4" t="str"><f>1+1</f><v>2</v></c><c r="D4" t="e"><v>#N/A</v></c></row>
</sheetData></worksheet>"""
SHARED = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1">
<si><r><rPr><b/></rPr><t>富</t></r><r><t xml:space="preserve">文本 奖</t></r><rPh sb="0" eb="1"><t>フ</t></rPh><phoneticPr fontId="1"/></si>
</sst>"""
rich = os.path.join(out, "inline_rich.xlsx")
with zipfile.ZipFile(os.path.join(out, "lo_awards.xlsx")) as src, zipfile.ZipFile(rich, "w", zipfile.ZIP_DEFLATED) as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            data = SHEET.encode()
        elif item.filename == "xl/sharedStrings.xml":
            data = SHARED.encode()
        dst.writestr(item.filename, data)
    if "xl/sharedStrings.xml" not in src.namelist():
        raise SystemExit("LibreOffice wrote no shared strings part")
shutil.rmtree(tmp)
