# SPDX-License-Identifier: GPL-3.0-or-later
# Reads an iCalendar file with the icalendar package (an implementation independent of libical)
# and prints one JSON object per VEVENT and VJOURNAL, so that a test can compare the file with
# the diary it was written from; "properties" holds every property of the component as
# [name, {parameter: value}, value as written], "inner" the same for each component inside it.
# With --zones before the file it prints the VTIMEZONEs instead, one object each with "tzid" and
# "inner". Exits non-zero when the file does not parse.
import json
import sys

import icalendar


def text(component, name):
    value = component.get(name)
    return None if value is None else str(value)


def when(component, name):
    if name not in component:
        return None
    return component.decoded(name).isoformat()


def categories(component):
    value = component.get("categories")
    if value is None:
        return []
    values = value if isinstance(value, list) else [value]
    return [str(c) for v in values for c in v.cats]


def properties(component):
    result = []
    for name, values in component.items():
        for value in values if isinstance(values, list) else [values]:
            params = {k: str(v) for k, v in getattr(value, "params", {}).items()}
            written = value.to_ical() if hasattr(value, "to_ical") else str(value)
            if isinstance(written, bytes):
                written = written.decode("utf-8")
            result.append([name, params, written])
    return sorted(result, key=lambda p: (p[0], p[2], sorted(p[1].items())))


zones = sys.argv[1] == "--zones"
with open(sys.argv[-1], "rb") as f:
    calendar = icalendar.Calendar.from_ical(f.read())
for component in calendar.walk():
    if zones:
        if component.name == "VTIMEZONE":
            print(json.dumps({
                "kind": component.name,
                "tzid": text(component, "tzid"),
                "inner": [[c.name, properties(c)] for c in component.subcomponents],
            }, ensure_ascii=False))
        continue
    if component.name not in ("VEVENT", "VJOURNAL"):
        continue
    print(json.dumps({
        "kind": component.name,
        "uid": text(component, "uid"),
        "dtstamp": when(component, "dtstamp"),
        "dtstart": when(component, "dtstart"),
        "dtend": when(component, "dtend"),
        "summary": text(component, "summary"),
        "description": text(component, "description"),
        "categories": categories(component),
        "properties": properties(component),
        "inner": [[c.name, properties(c)] for c in component.subcomponents],
    }, ensure_ascii=False))
