// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/UnknownComponents.h"

#include "exchange/IcalPtr.h"
#include "exchange/LineSource.h"

#include <algorithm>

namespace qm::exchange
{

namespace
{

// The property that holds an unknown component's name inside it while libical holds it.
constexpr char kNameProperty[] = "X-QUILLMERE-COMPONENT-NAME";

// Whether text is a component's name as the format spells them: letters, digits and dashes.
bool isName(QByteArrayView text)
{
    // An empty name is refused, so a bare "BEGIN:" notes nothing.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-';
    });
}

bool isUnknown(icalcomponent_kind kind)
{
    return kind == ICAL_X_COMPONENT || kind == ICAL_NO_COMPONENT;
}

// The noted name of an unknown component; null for a component libical knows, whatever it holds.
icalproperty* nameProperty(icalcomponent* component)
{
    // A kind libical knows is never treated as unknown, even when it holds the name property.
    if (!isUnknown(icalcomponent_isa(component)))
        return nullptr;
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_X_PROPERTY);
         property; property = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(property);
        // The property's name is matched without regard to case. A noted value that is not a name
        // gives null, so that component is not written back by name.
        if (name && qstricmp(name, kNameProperty) == 0)
            return isName(icalproperty_get_x(property)) ? property : nullptr;
    }
    return nullptr;
}

// An unknown component written whole from its noted name.
QByteArray unknownText(icalcomponent* component, icalproperty* noted)
{
    const QByteArray name = icalproperty_get_x(noted);
    QByteArray text = "BEGIN:" + name + "\r\n";
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY);
         property; property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        // The noted property is left out, so it never reaches the written text.
        if (property != noted)
            text += takeIcalString(icalproperty_as_ical_string_r(property));
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         inner; inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        // Unknown inner components are written from their own noted names. Known ones go through
        // textOf, which writes back any unknown components inside them.
        if (icalproperty* innerName = nameProperty(inner))
            text += unknownText(inner, innerName);
        else
            text += UnknownComponents::textOf(inner);
    }
    return text + "END:" + name + "\r\n";
}

// The unknown components inside a component, each written whole.
QByteArray unknownInside(icalcomponent* component)
{
    QByteArray text;
    for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         inner; inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        if (icalproperty* name = nameProperty(inner))
            text += unknownText(inner, name);
    }
    return text;
}

} // namespace

QByteArray UnknownComponents::noteAfter(const char* line)
{
    // Only a BEGIN line counts, matched without regard to case. Trimming drops the line's own CR
    // and LF from the name.
    if (!line || qstrnicmp(line, "BEGIN:", 6) != 0)
        return {};
    const QByteArray name = QByteArray(line + 6).trimmed();
    if (!isName(name) || !isUnknown(icalcomponent_string_to_kind(name.constData())))
        return {};
    return QByteArray(kNameProperty) + ':' + name;
}

icalcomponent* UnknownComponents::parse(const QByteArray& text)
{
    IcalParserPtr parser(icalparser_new());
    LineSource source{text.constData(), text.constData() + text.size()};
    icalparser_set_gen_data(parser.get(), &source);
    icalcomponent* parsed = nullptr;
    for (;;) {
        char* line = icalparser_get_line(parser.get(), LineSource::nextLine);
        // Only the first component the parser completes is kept; any later one is freed.
        if (icalcomponent* component = icalparser_add_line(parser.get(), line)) {
            if (parsed)
                icalcomponent_free(component);
            else
                parsed = component;
        }
        // The null line at the end of the text is still given to the parser above, so it can
        // finish what it holds, before the loop stops.
        if (!line)
            break;
        QByteArray note = noteAfter(line);
        icalmemory_free_buffer(line);
        // The note goes in right after its BEGIN line, so it becomes a property of the component
        // just begun.
        if (!note.isEmpty())
            icalparser_add_line(parser.get(), note.data());
    }
    icalparser_clean(parser.get());
    return parsed;
}

QByteArray UnknownComponents::textOf(icalcomponent* component)
{
    QByteArray text = takeIcalString(icalcomponent_as_ical_string_r(component));
    const QByteArray unknown = unknownInside(component);
    if (unknown.isEmpty())
        return text;
    // Before the component's own END line.
    qsizetype end = text.size();
    if (text.endsWith("\r\n"))
        end -= 2;
    // The text ends in "END:VEVENT\r\n", for instance. The search starts before its last CRLF,
    // finds the LF before the END line, and the step past it lands on the start of that line.
    end = text.lastIndexOf('\n', end - 1) + 1;
    return text.insert(end, unknown);
}

} // namespace qm::exchange
