#!/usr/bin/env python3
"""Builds the two built-in character tables of the pinyin initials.

    resources/pinyin/initials.txt     the initials table (GBK text)
    resources/pinyin/polyphonic.txt   the characters with more than one reading (GBK)

Origin of the readings: the Unihan database (Unihan_Readings.txt, field kMandarin, with
kHanyuPinyin and kXHC1983 as fall-backs) as Debian's `unicode-data` package installs it under
/usr/share/unicode/. Every Chinese character of the GBK set that has a reading is listed once.

Layout of the initials table: groups, each a run of characters followed by its upper-case
initial and ",", the last group followed by CR LF. The order of the groups is fixed (LAYOUT
below): besides one big group per initial, a few small groups of retroflex syllables stand
inside the F, L, Q, X and Y groups and after the big Z group. Stored unit codes were made with a
table of that shape, so the shape stays. A lookup takes the first occurrence of a character.

Run:  python3 tools/gen_pinyin_table.py [--unihan DIR] [--out DIR]
The output is committed; the build only compiles it in as a Qt resource.
"""

import argparse
import bz2
import os
import subprocess
import sys
import unicodedata
import zipfile

# Readings where Unihan's first one is not the one people use for the initial of a name.
READING_OVERRIDES = {
    "行": "háng",   # 银行, 商行: bank names read háng
}

# Pinned ends of the A and B groups (the rest of a group is sorted by reading).
# Characters named here belong to that group whatever Unihan says first.
PINNED = {
    "A": ("吖阿啊锕錒嗄厑哎哀唉埃挨", "驁骜"),
    "B": ("吧八仈巴叭扒朳玐夿岜芭疤", "柨布"),
}

# The 43 groups in table order. ("main", letter, lo, hi): the characters of that initial whose
# toneless syllable s satisfies lo <= s < hi (None: no bound), minus those taken by a small
# group. ("small", letter, syllable or None, characters or None): a small group, either all
# characters of one syllable or exactly the characters given.
LAYOUT = [
    ("main", "A", None, None),
    ("main", "B", None, None),
    ("main", "C", None, None),
    ("main", "D", None, None),
    ("main", "E", None, None),
    ("main", "F", None, "fu"),
    ("small", "C", None, "窗窻傸创創"),
    ("small", "Z", "zhuang", None),
    ("main", "F", "fu", None),
    ("main", "G", None, None),
    ("main", "H", None, None),
    ("main", "J", None, None),
    ("main", "K", None, None),
    ("main", "L", None, "lu"),
    ("small", "C", "chuai", None),
    ("small", "Z", "zhuai", None),
    ("main", "L", "lu", None),
    ("main", "M", None, None),
    ("main", "N", None, None),
    ("main", "O", None, None),
    ("main", "P", None, None),
    ("main", "Q", None, "qu"),
    ("small", "C", "chuan", None),
    ("small", "Z", "zhuan", None),
    ("main", "Q", "qu", None),
    ("main", "R", None, None),
    ("main", "S", None, None),
    ("main", "T", None, None),
    ("main", "W", None, None),
    ("main", "X", None, "xu"),
    ("small", "S", "shuang", None),
    ("small", "Z", "zhua", None),
    ("main", "X", "xu", None),
    ("main", "Y", None, "yu"),
    ("small", "Z", "zhui", None),
    ("main", "Y", "yu", None),
    ("main", "Z", None, None),
    ("small", "C", "chui", None),
    ("small", "S", "shuan", None),
    ("small", "C", "chuo", None),
    ("small", "S", "shuai", None),
    ("small", "Z", "zhun", None),
    ("small", "S", "shun", None),
]

# The characters with more than one reading, in the order the customer editor has always
# shipped them (强 stands twice). Stored as GBK without separators, then 00 00 00 0D 0A 00.
POLYPHONIC = (
    "阿腌挨拗蚌炮剥暴奔泌秘裨辟便瘪别屏般魄簸卜埔采伧参曾差刹单禅颤倡长场裳绰剿朝车称铛乘盛匙冲涌重种仇臭处揣传兹伺卒攒衰撮答打大待逮担掸弹当叨倒得的地蹬提翟佃钿调丁"
    "酊都斗读顿肚度囤垛驮恶阏发繁坊菲芾分冯缝佛否夫父脯夹呷轧盖干杆扛杠戆镐合给红供勾句估呱骨谷贾鹄观纶冠矜莞龟桧过咳还汗行吭巷号好喝和吓横哄化哗划华晃会混豁几奇缉稽"
    "诘亟藉纪济系茄假间浅渐槛将降强教嚼角脚湫缴觉校节结解禁尽劲靓且据趄瞿圈卷隽倔噱菌卡看嵌嗑壳可空拉腊癞徕郎唠姥潦肋乐勒了累擂蠡俩量撩燎咧令陆笼弄搂露绿捋偻抡论抹吗"
    "麻埋脉蔓氓猫冒没闷蒙无模万牟那南娜难囊泥粘宁疟喏区派迫胖泡跑喷朴撇仆铺蹊俟契铅荨纤抢强悄翘切亲曲阙嚷任撒塞散丧臊扫煞厦苫栅扇汤稍少折蛇舍拾省嘘识食似氏熟属数术刷"
    "说遂踏拓台苔趟陶忒体挑帖通同吐王委为圩唯尉遗挝洗鲜肖叶邪写血兴吁旋压咽殷湮燕掖耶曳衣饮应佣柚与予雨熨媛晕扎咋载占涨着正怔挣症只轴转赚琢钻丂乜儿厶丌个乇亡叉女什六"
    "冘卝卬厷厸厹尐尺屯爪片见丱仔仠仧凹厇厈召夃夘夯夲奵忊氐氶汃石仯仰仳价仸份休伡劤劦吅吋吖圫圱夗夵妃孖屸屽彴彵忓忕忚戏扜扝朱朹朾牞糸艮色芐许迆邟闬饧佄佋佚刨助厏吡吧"
    "吪吲吵吺呀呑呕呗员呛圻坆坈坔夆妋妎妔妜妠妧宊寽尾尿巠庉弡彷忪忬忯忴忹忼忾扲扸抂抇把抌抙抝攼旰旲杅杉杒杔杕杚汥汸汻汼沑沒沙灹犺犿瓨皀纰纵肑肜芘芚芥芧芫芴苂苣見钉些"
    "亝佪佴侗侥兒其净券刺匋厔呡呢呣呫呮呺咀咊坢坶坻奃妳妷宓帑帓底忞怋怍怐怓怗怞怮怴中怶抧抭抲抷拁趵"
)

TONE_MARKS = {"\u0304": 1, "\u0301": 2, "\u030c": 3, "\u0300": 4}


def read_unihan(directory):
    """Returns {character: {field: value}} from the readings and the stroke counts."""
    fields = {}
    for part in ("Unihan_Readings.txt", "Unihan_IRGSources.txt"):
        path = os.path.join(directory, part)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                parse_readings(f, fields)
        elif os.path.exists(path + ".bz2"):
            with bz2.open(path + ".bz2", "rt", encoding="utf-8") as f:
                parse_readings(f, fields)
        elif os.path.exists(os.path.join(directory, "Unihan.zip")):
            with zipfile.ZipFile(os.path.join(directory, "Unihan.zip")) as z:
                with z.open(part) as f:
                    parse_readings((line.decode("utf-8") for line in f), fields)
        else:
            sys.exit(f"no {part}(.bz2) or Unihan.zip under {directory}")
    return fields


def parse_readings(lines, fields):
    wanted = ("kMandarin", "kHanyuPinyin", "kXHC1983", "kTotalStrokes")
    for line in lines:
        parts = line.rstrip("\n").split("\t")
        if len(parts) != 3 or not parts[0].startswith("U+") or parts[1] not in wanted:
            continue
        ch = chr(int(parts[0][2:], 16))
        fields.setdefault(ch, {})[parts[1]] = parts[2]


def first_reading(fields):
    """The first reading of a character, or None."""
    if "kMandarin" in fields:
        return fields["kMandarin"].split()[0]
    if "kHanyuPinyin" in fields:
        return fields["kHanyuPinyin"].split()[0].split(":")[1].split(",")[0]
    if "kXHC1983" in fields:
        return fields["kXHC1983"].split()[0].split(":")[1]
    return None


def syllable_key(reading):
    """(toneless syllable with ü written v, tone 1..5)."""
    tone = 5
    out = []
    for c in unicodedata.normalize("NFD", reading.lower()):
        if c in TONE_MARKS:
            tone = TONE_MARKS[c]
        elif c == "\u0308" and out and out[-1] == "u":
            out[-1] = "v"
        elif c == "\u0302":
            pass  # ê
        elif "a" <= c <= "z":
            out.append(c)
    return "".join(out), tone


def gbk_characters():
    """Every character of the two-byte GBK set, in code order."""
    chars = []
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail == 0x7F:
                continue
            try:
                chars.append(bytes([lead, trail]).decode("gbk"))
            except UnicodeDecodeError:
                pass
    return chars


def iconv_roundtrip_ok(text):
    """The program decodes the table with iconv's GBK; make sure it reads what we wrote."""
    data = text.encode("gbk")
    try:
        back = subprocess.run(["iconv", "-f", "GBK", "-t", "UTF-8"], input=data,
                              capture_output=True, check=True).stdout.decode("utf-8")
    except (OSError, subprocess.CalledProcessError):
        print("warning: iconv not available, round trip not checked", file=sys.stderr)
        return True
    return back == text


def build_initials(unihan):
    strokes = {}
    readings = {}
    for ch in gbk_characters():
        if not unicodedata.name(ch, "").startswith("CJK"):
            continue
        base = unicodedata.normalize("NFC", ch)  # compatibility ideographs read as their base
        reading = READING_OVERRIDES.get(ch) or first_reading(unihan.get(ch, {})) \
            or first_reading(unihan.get(base, {}))
        if reading is None:
            continue
        syl, tone = syllable_key(reading)
        if not syl:
            continue
        readings[ch] = (syl, tone)
        strokes[ch] = unihan.get(ch, {}).get("kTotalStrokes", "99").split()[0]

    pinned = set()
    for letter, (head, tail) in PINNED.items():
        for ch in head + tail:
            if ch not in readings:
                sys.exit(f"pinned character {ch} has no reading")
            pinned.add(ch)

    # Characters claimed by the small groups.
    claimed = {}
    for index, (kind, letter, syl, chars) in enumerate(LAYOUT):
        if kind != "small":
            continue
        members = [c for c in chars] if chars else \
            [c for c, (s, _) in readings.items() if s == syl and c not in pinned]
        for c in members:
            s = readings[c][0]
            if s[0].upper() != letter:
                sys.exit(f"{c} ({s}) does not belong to a {letter} group")
            claimed[c] = index

    def order(c):
        syl, tone = readings[c]
        return (syl, tone, int(strokes[c]) if strokes[c].isdigit() else 99, ord(c))

    groups = []
    for index, (kind, letter, lo, hi) in enumerate(LAYOUT):
        if kind == "small":
            members = [c for c in readings if claimed.get(c) == index]
            if hi:  # explicit characters keep their given order
                members = list(hi)
            else:
                members.sort(key=order)
        else:
            members = [c for c, (s, _) in readings.items()
                       if s[0].upper() == letter and c not in claimed and c not in pinned
                       and (lo is None or s >= lo) and (hi is None or s < hi)]
            members.sort(key=order)
            if letter in PINNED and lo is None and hi is None:
                head, tail = PINNED[letter]
                members = list(head) + members + list(tail)
        if not members:
            sys.exit(f"group {index} ({letter}) is empty")
        groups.append("".join(members) + letter + ",")

    text = "".join(groups) + "\r\n"
    listed = text[:-2]
    # Every character listed once, every GBK character with a reading listed.
    seen = set()
    for g in groups:
        for c in g[:-2]:
            if c in seen:
                sys.exit(f"{c} listed twice")
            seen.add(c)
    missing = set(readings) - seen
    if missing:
        sys.exit(f"not listed: {''.join(sorted(missing))}")
    assert len(groups) == 43 and listed.count(",") == 43
    return text


def build_polyphonic():
    data = POLYPHONIC.encode("gbk")
    if len(POLYPHONIC) != 607 or len(data) != 1214:
        sys.exit(f"polyphonic list: {len(POLYPHONIC)} characters, {len(data)} bytes")
    return data + b"\x00\x00\x00\r\n\x00"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--unihan", default="/usr/share/unicode")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "pinyin"))
    args = parser.parse_args()

    text = build_initials(read_unihan(args.unihan))
    if not iconv_roundtrip_ok(text) or not iconv_roundtrip_ok(POLYPHONIC):
        sys.exit("iconv reads the GBK text differently")
    os.makedirs(args.out, exist_ok=True)
    initials = text.encode("gbk")
    with open(os.path.join(args.out, "initials.txt"), "wb") as f:
        f.write(initials)
    with open(os.path.join(args.out, "polyphonic.txt"), "wb") as f:
        f.write(build_polyphonic())
    print(f"initials.txt: {len(initials)} bytes, {len(text)} characters, "
          f"{sum(1 for c in text if ord(c) >= 0x8000)} at U+8000 and above")


if __name__ == "__main__":
    main()
