// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <libical/ical.h>

namespace qm::exchange
{

// Components of a name libical does not know (a server's own X- components inside an event, for
// instance): libical reads them with their properties but forgets their name, and leaves them out
// when it writes their event. Their name is noted inside them as they are read, and they are
// written back from it, so that a kept event goes out with them.
class UnknownComponents
{
public:
    // The line to give the parser right after line, when line begins a component of a name
    // libical does not know; empty otherwise.
    static QByteArray noteAfter(const char* line);

    // Parses the text of one component, noting the names of the unknown components in it; null
    // when the text holds no component.
    static icalcomponent* parse(const QByteArray& text);

    // A component's text as libical writes it, with its unknown components written back in it.
    static QByteArray textOf(icalcomponent* component);
};

} // namespace qm::exchange
