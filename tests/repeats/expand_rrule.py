# SPDX-License-Identifier: GPL-3.0-or-later
# Expands a repeat rule with the icalendar package's reading of it (dateutil's rrule, independent
# of libical) and prints the days of its occurrences from FIRST to LAST, one ISO date a line.
# Usage: expand_rrule.py DTSTART RRULE FIRST LAST   (DTSTART as 20240131T100000)
import datetime
import sys

import icalendar
from dateutil import rrule

start = datetime.datetime.strptime(sys.argv[1], "%Y%m%dT%H%M%S")
recur = icalendar.vRecur.from_ical(sys.argv[2])
first = datetime.date.fromisoformat(sys.argv[3])
last = datetime.date.fromisoformat(sys.argv[4])
rule = rrule.rrulestr(icalendar.vRecur(recur).to_ical().decode(), dtstart=start)
for moment in rule:
    if moment.date() > last:
        break
    if moment.date() >= first:
        print(moment.date().isoformat())
