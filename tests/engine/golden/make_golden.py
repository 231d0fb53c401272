#!/usr/bin/python3
"""Writes the expected text exports of test_results_export and
test_list_export, byte for byte, from the fixtures those tests build.
Run it only when the expected files themselves are meant to change."""
import os

BOM = b"\xff\xfe"
SEP = "-" * 64 + "\r\n"
NOTE = "( 为保持列对齐，请用下列字体显示：新宋、黑体、仿宋、楷体、幼圆 )\r\n"


def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(BOM + text.encode("utf-16-le"))


def lines(names):
    return "".join(n + "\r\n" for n in names)


def results(folder, first, second, abandoned, pool, note):
    n = NOTE if note else ""
    award1 = "一等奖： %d名，笔记本电脑\r\n" % len(first) + n + SEP + lines(first)
    award2 = "二等奖： %d名\r\n" % len(second) + n + SEP + lines(second)
    write(folder, "全部奖项.txt", award1 + "\r\n\r\n" + award2 + "\r\n\r\n")
    write(folder, "一等奖.txt", award1)
    write(folder, "二等奖.txt", award2)
    write(folder, "弃奖名单.txt",
          "[弃奖]一等奖： %d名，笔记本电脑\r\n" % len(abandoned) + n + SEP + lines(abandoned) + "\r\n\r\n")
    write(folder, "奖池剩余名单.txt", "奖池剩余名单： %d名\r\n" % len(pool) + n + SEP + lines(pool))


here = os.path.dirname(os.path.abspath(__file__))
results(os.path.join(here, "results_plain"), ["张三", "李四"], ["王五"], ["赵六"], ["钱七", "孙八"], False)
results(os.path.join(here, "results_aligned"), ["销售部  张三", "研发部  李四"], ["财务  王五"], ["销售部  赵六"],
        ["研发部  钱七", "销售部    "], True)
results(os.path.join(here, "results_photos"), ["张三.jpg", "李四.png"], ["王五.jpg"], ["赵六.jpg"],
        ["钱七.jpg", "孙八"], False)

write(os.path.join(here, "list"), "plain.txt", "参选名单\r\n" + "-" * 20 + "\r\n" + lines(["张三", "", "李四"]))
write(os.path.join(here, "list"), "aligned.txt",
      "参选名单   ( 为保持列对齐，请用下列字体显示：新宋、黑体、仿宋、楷体、幼圆 )\r\n" + "-" * 75 + "\r\n" +
      lines(["销售部   张三  001", "研发   李 四  012"]))
write(os.path.join(here, "list"), "photos.txt", lines(["张三.jpg", "李四.png", "王五.jpg"]))
