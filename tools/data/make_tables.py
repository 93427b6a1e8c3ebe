#!/usr/bin/env python3
"""Writes the shipped data tables from their readable sources in tools/data/tables/.

    python3 tools/data/make_tables.py            # writes resources/GameInfoTable
    python3 tools/data/make_tables.py --out DIR  # writes somewhere else

Each table comes out character for character as the game's own table writer would save it (tabs,
one member per line, every value quoted, UTF-16 little-endian with a byte-order mark), so a table
loaded and saved again by the game is unchanged. The settings table lists every table with its
fields in the same layout. Standard library only; the output depends on the sources alone.
"""
import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOURCES = os.path.join(HERE, "tables")

# eGameDataType by name; the settings store the numeric value.
DATA_TYPES = {
    "Int": 0, "Float": 1, "Text": 2, "Vector2": 3, "Vector3": 4,
    "ResourceObject": 5, "Color": 6, "Enum": 7, "EnumFlag": 8, "Bool": 9,
}
TABLE_NAMES = ("Character", "Map", "BM", "Property")


class SourceError(Exception):
    pass


def format_float(value):
    """General format, at most 7 significant digits, '.' as the point, no trailing zeros."""
    value = float(value)
    if not math.isfinite(value):
        raise SourceError(f"not a finite number: {value}")
    if value == 0:
        return "0"
    text = f"{value:.7g}"
    if "e" in text:
        mantissa, exponent = text.split("e")
        sign = "-" if exponent.startswith("-") else "+"
        text = f"{mantissa}E{sign}{abs(int(exponent)):02d}"
    return text


def format_fixed(value, digits):
    text = f"{float(value):.{digits}f}"
    # Never write "-0.0": the reader would keep the sign, the writer of the game would not.
    if float(text) == 0:
        text = f"{0:.{digits}f}"
    return text


def check_plain_text(where, text):
    # The table writer escapes nothing, so these would break the reader.
    for bad in ('"', "\\", "\n", "\r"):
        if bad in text:
            raise SourceError(f"{where}: text must not contain {bad!r}: {text!r}")
    return text


def format_value(where, data_type, value):
    if data_type in ("Int", "EnumFlag"):
        if isinstance(value, bool) or not isinstance(value, int):
            raise SourceError(f"{where}: expected an integer, got {value!r}")
        if not -2**31 <= value < 2**31:
            raise SourceError(f"{where}: out of 32-bit range: {value}")
        return str(value)
    if data_type == "Float":
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise SourceError(f"{where}: expected a number, got {value!r}")
        return format_float(value)
    if data_type in ("Text", "ResourceObject", "Enum"):
        if not isinstance(value, str):
            raise SourceError(f"{where}: expected a text, got {value!r}")
        return check_plain_text(where, value)
    if data_type in ("Vector2", "Vector3"):
        size = 2 if data_type == "Vector2" else 3
        if not isinstance(value, list) or len(value) != size:
            raise SourceError(f"{where}: expected {size} numbers, got {value!r}")
        return "(" + ", ".join(format_fixed(v, 1) for v in value) + ")"
    if data_type == "Color":
        if not isinstance(value, list) or len(value) != 4 or not all(0 <= v <= 1 for v in value):
            raise SourceError(f"{where}: expected r, g, b, a from 0 to 1, got {value!r}")
        return "RGBA(" + ", ".join(format_fixed(v, 3) for v in value) + ")"
    if data_type == "Bool":
        if not isinstance(value, bool):
            raise SourceError(f"{where}: expected true or false, got {value!r}")
        return "True" if value else "False"
    raise SourceError(f"{where}: unknown data type {data_type}")


def member_line(name, value):
    return f'\t\t"{name}" : "{value}"\n'


def table_text(name, form, records):
    lines = ["[\n"]
    seen = set()
    for index, record in enumerate(records):
        rid = record.get("ID")
        if not isinstance(rid, int) or rid < 0:
            raise SourceError(f"{name}: record {index} needs a non-negative integer ID")
        if rid in seen:
            raise SourceError(f"{name}: ID {rid} is used twice")
        seen.add(rid)
        known = {"ID", "Name"} | {field[1] for field in form}
        unknown = sorted(set(record) - known)
        if unknown:
            raise SourceError(f"{name} {rid}: fields not in the schema: {', '.join(unknown)}")
        lines.append("\t{\n")
        lines.append(member_line("ID", rid))
        lines.append(member_line("Name", check_plain_text(f"{name} {rid} Name", record.get("Name", ""))))
        for field in form:
            data_type, field_name = field[0], field[1]
            if field_name not in record:
                raise SourceError(f"{name} {rid}: missing field {field_name}")
            lines.append(member_line(field_name, format_value(f"{name} {rid} {field_name}", data_type,
                                                              record[field_name])))
        lines.append("\t},\n" if index + 1 < len(records) else "\t}\n")
    lines.append("]\n")
    return "".join(lines)


def settings_text(tables):
    lines = ["[\n"]
    for index, table in enumerate(tables):
        lines.append("\t{\n")
        lines.append(f'\t\t"Table" : "{check_plain_text("Table", table["Table"])}"\n')
        lines.append('\t\t"Form" : [\n')
        form = table["Form"]
        for findex, field in enumerate(form):
            data_type, field_name = field[0], field[1]
            if data_type not in DATA_TYPES:
                raise SourceError(f"{table['Table']}: unknown data type {data_type}")
            entry = f'\t\t\t{{ "Type" : "{DATA_TYPES[data_type]}" "Name" : "{check_plain_text("Name", field_name)}"'
            if len(field) > 2:
                entry += f' "Addative" : "{check_plain_text("Addative", field[2])}"'
            entry += " }"
            lines.append(entry + (",\n" if findex + 1 < len(form) else "\n"))
        lines.append("\t\t]\n")
        lines.append("\t},\n" if index + 1 < len(tables) else "\t}\n")
    lines.append("]\n")
    return "".join(lines)


def load_source(name):
    with open(os.path.join(SOURCES, name + ".json"), encoding="utf-8") as f:
        return json.load(f)


def write_utf16(path, text):
    data = b"\xff\xfe" + text.encode("utf-16-le")
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "resources", "GameInfoTable"))
    args = parser.parse_args(argv)

    try:
        tables = load_source("table_setting")["tables"]
        forms = {t["Table"]: t["Form"] for t in tables}
        if len(forms) != len(tables):
            raise SourceError("table_setting: a table is listed twice")
        outputs = {"table_setting": settings_text(tables)}
        for name in TABLE_NAMES:
            if name not in forms:
                raise SourceError(f"table_setting does not list {name}")
            outputs[name] = table_text(name, forms[name], load_source(name)["records"])
    except (OSError, ValueError, KeyError, SourceError) as error:
        print(f"make_tables: {error}", file=sys.stderr)
        return 1

    os.makedirs(args.out, exist_ok=True)
    for name, text in outputs.items():
        write_utf16(os.path.join(args.out, name + ".txt"), text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
