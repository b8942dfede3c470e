"""The device types as the program lists them, read from the program's own table
(src/support/DeviceTypeTable.h) so that the scripts keep no copy of their own."""

import re
from pathlib import Path

TABLE = Path(__file__).resolve().parent.parent / "src" / "support" / "DeviceTypeTable.h"
# A row such as:    {u"Korvan K2",   412, {401, 402, 411}},
ROW = re.compile(r'^\s*\{u"(?P<name>[^"]+)",\s*(?P<code>\d+),\s*\{[\d,\s]*\}\},\s*$')


def hardware_codes(table=TABLE):
    """Name -> hardware code text of every type that has one, in list order."""
    lines = [line for line in table.read_text(encoding="utf-8").splitlines()
             if line.lstrip().startswith('{u"')]
    rows = [ROW.match(line) for line in lines]
    for line, row in zip(lines, rows):
        if not row:
            raise SystemExit(f"{table}: cannot read the device-type row {line.strip()!r}")
    if not rows:
        raise SystemExit(f"{table}: no device-type rows found")
    return {row["name"]: row["code"] for row in rows if row["code"] != "0"}
