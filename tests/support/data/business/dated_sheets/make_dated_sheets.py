"""Writes the customer sheets with date cells that tests/devservice reads.

The sheets are made by spreadsheet writers that are not the project's own
(xlwt for .xls, openpyxl for .xlsx), once, and kept beside this script. To
make them again, with both libraries importable (for example Debian's
python3-xlwt and python3-openpyxl unpacked into a throw-away folder):

    python3 make_dated_sheets.py

Each sheet is the import template's header and one customer per number
format; the customer's name names the format, its 留言时间 cell holds the
value in that format. The 1904 sheets count their days from 1904-01-01.
"""

import datetime
import os

import openpyxl
import openpyxl.utils.datetime
import xlwt

HEADER = ["客户名称", "电话", "其他号码", "微信", "邮箱", "区域（省/直辖市）", "详细地址", "渠道来源", "留言时间", "留言内容"]

DAY = datetime.datetime(2026, 11, 30)
MOMENT = datetime.datetime(2026, 11, 30, 10, 20)
TIME = datetime.time(10, 20)

# (name, xlwt format, openpyxl format, value); the built-in formats by the
# codes each library maps to the format's number.
ROWS = [
    ("格式14", "M/D/YY", "mm-dd-yy", DAY),
    ("格式15", "D-MMM-YY", "d-mmm-yy", DAY),
    ("格式16", "D-MMM", "d-mmm", DAY),
    ("格式17", "MMM-YY", "mmm-yy", DAY),
    ("格式18", "h:mm AM/PM", "h:mm AM/PM", MOMENT),
    ("格式19", "h:mm:ss AM/PM", "h:mm:ss AM/PM", MOMENT),
    ("格式20", "h:mm", "h:mm", MOMENT),
    ("格式21", "h:mm:ss", "h:mm:ss", MOMENT),
    ("格式22", "M/D/YY h:mm", "m/d/yy h:mm", MOMENT),
    ("格式45", "mm:ss", "mm:ss", MOMENT),
    ("格式46", "[h]:mm:ss", "[h]:mm:ss", MOMENT),
    ("格式47", "mm:ss.0", "mmss.0", MOMENT),
    ("年月日", "yyyy/m/d", "yyyy/m/d", DAY),
    ("中文日期", 'yyyy"年"m"月"d"日"', 'yyyy"年"m"月"d"日"', DAY),
    ("日期时间", "yyyy-mm-dd hh:mm", "yyyy-mm-dd hh:mm", MOMENT),
    ("日在前", "dd/mm/yyyy", "dd/mm/yyyy", DAY),
    ("只有时间", 'h"时"mm"分"', 'h"时"mm"分"', TIME),
    ("常规数字", "general", "General", 46357),
    ("天数", '0.0"天"', '0.0"天"', 3.5),
    ("红色数字", "[Red]0.00", "[Red]0.00", 3.5),
]

# Only the 1900 system counts days this early.
EARLY = ("早期日期", "yyyy/m/d", "yyyy/m/d", datetime.datetime(1900, 1, 15))


def cells(name):
    return [name, "13700000001", "", "", "", "江苏省", "", "展会"]


def write_xls(path, date1904):
    book = xlwt.Workbook(encoding="utf-8")
    book.dates_1904 = date1904
    sheet = book.add_sheet("客户")
    for column, title in enumerate(HEADER):
        sheet.write(0, column, title)
    rows = ROWS if date1904 else ROWS + [EARLY]
    for r, (name, code, _, value) in enumerate(rows, start=1):
        for column, text in enumerate(cells(name)):
            if text:
                sheet.write(r, column, text)
        sheet.write(r, 8, value, xlwt.easyxf(num_format_str=code))
    book.save(path)


def write_xlsx(path, date1904):
    book = openpyxl.Workbook()
    if date1904:
        book.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
    sheet = book.active
    sheet.title = "客户"
    sheet.append(HEADER)
    rows = ROWS if date1904 else ROWS + [EARLY]
    for r, (name, _, code, value) in enumerate(rows, start=2):
        sheet.append(cells(name) + [value])
        sheet.cell(row=r, column=9).number_format = code
    book.save(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for date1904, system in ((False, "1900"), (True, "1904")):
        write_xls(os.path.join(here, "dates_%s.xls" % system), date1904)
        write_xlsx(os.path.join(here, "dates_%s.xlsx" % system), date1904)
