# SPDX-License-Identifier: GPL-3.0-or-later
# Reads an iCalendar file with the icalendar package (an implementation independent of libical)
# and prints one JSON object per VEVENT and VJOURNAL, so that a test can compare the file with
# the diary it was written from. Exits non-zero when the file does not parse.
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


with open(sys.argv[1], "rb") as f:
    calendar = icalendar.Calendar.from_ical(f.read())
for component in calendar.walk():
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
    }, ensure_ascii=False))
