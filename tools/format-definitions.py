#!/usr/bin/env python3
"""Writes window definitions in their readable form: two-space indents, a list of plain
values (a rectangle, a list of window names), a small object of plain values (a font) and
each row of a table on one line. Usage: tools/format-definitions.py content/windows/*.json"""
import json
import sys


def plain(value):
    return not isinstance(value, (dict, list))


def render(value, indent, in_table=False):
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        one_line = json.dumps(value, ensure_ascii=False)
        # A table row, or a small object of plain values such as a font, stays on one line.
        if in_table or not value or (all(plain(v) for v in value.values()) and
                                     len(one_line) <= 90):
            return one_line
        items = []
        for key, item in value.items():
            items.append(f"{inner}{json.dumps(key, ensure_ascii=False)}: "
                         f"{render(item, indent + 1, in_table=False)}")
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(plain(v) for v in value):
            return json.dumps(value, ensure_ascii=False).replace("\n", "\\n")
        return "[\n" + ",\n".join(inner + render(v, indent + 1, in_table) for v in value) + \
            "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


def format_definition(text):
    document = json.loads(text)
    out = render({k: v for k, v in document.items() if k != "tables"}, 0)
    if "tables" in document:
        tables = ",\n".join(
            f'    {json.dumps(name, ensure_ascii=False)}: ' + "[\n" +
            ",\n".join("      " + json.dumps(row, ensure_ascii=False) for row in rows) +
            "\n    ]"
            for name, rows in document["tables"].items())
        out = out[:-2] + ',\n  "tables": {\n' + tables + "\n  }\n}"
    return out + "\n"


for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        text = f.read()
    formatted = format_definition(text)
    assert json.loads(formatted) == json.loads(text), path
    with open(path, "w", encoding="utf-8") as f:
        f.write(formatted)
