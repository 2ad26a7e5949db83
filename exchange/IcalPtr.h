// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <libical/ical.h>

#include <QByteArray>
#include <memory>

// Ownership of libical's objects inside the exchange library. Nothing outside exchange/ sees
// libical: the windows and the command line call CalendarExport and CalendarImport.
namespace qm::exchange
{

struct IcalComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
struct IcalParserFree {
    void operator()(icalparser* parser) const { icalparser_free(parser); }
};
struct IcalIteratorFree {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentFree>;
using IcalParserPtr = std::unique_ptr<icalparser, IcalParserFree>;
using IcalIteratorPtr = std::unique_ptr<icalrecur_iterator, IcalIteratorFree>;

// Takes a buffer that libical allocated for the caller (the *_r functions) and frees it.
inline QByteArray takeIcalString(char* text)
{
    QByteArray bytes(text ? text : "");
    icalmemory_free_buffer(text);
    return bytes;
}

} // namespace qm::exchange
