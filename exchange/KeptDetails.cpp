// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/KeptDetails.h"

#include "common/DateText.h"
#include "store/Connection.h"
#include "store/DataSource.h"
#include "store/StatementUse.h"

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace qm::exchange
{
namespace
{

const QString kItems = u"CalendarItems"_s;
const QString kOccurrences = u"CalendarOccurrences"_s;

// A TEXT value with its escapes undone: \n or \N a line break, \\ \, \; \: the character itself.
QString unescaped(QStringView value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            text.append(c);
            continue;
        }
        const QChar next = value[++i];
        text.append(next == u'n' || next == u'N' ? QChar(u'\n') : next);
    }
    return text;
}

// The name of a content line (before its parameters) and its value (after the first colon
// outside a quoted parameter value); nothing for a line without a colon.
struct ContentLine {
    QStringView name, value;
};

std::optional<ContentLine> contentLine(QStringView line)
{
    qsizetype nameEnd = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u';' || c == u':')) {
            if (nameEnd < 0)
                nameEnd = i;
            if (c == u':')
                return ContentLine{line.first(nameEnd), line.sliced(i + 1)};
        }
    }
    return std::nullopt;
}

} // namespace

QString KeptDetails::joined(QStringView separator) const
{
    if (location.isEmpty() || description.isEmpty())
        return location + description;
    return location + separator.toString() + description;
}

KeptDetails KeptDetails::ofComponent(QStringView component)
{
    KeptDetails details;
    // Lines are unfolded first: a line break followed by a space or a tab continues the line.
    QString line;
    int depth = 0;
    const auto take = [&] {
        // The views into the line live as long as this copy; the line itself starts afresh.
        const QString current = std::exchange(line, QString());
        const std::optional<ContentLine> content = contentLine(current);
        if (!content)
            return;
        if (content->name.compare(u"BEGIN", Qt::CaseInsensitive) == 0) {
            ++depth;
        } else if (content->name.compare(u"END", Qt::CaseInsensitive) == 0) {
            --depth;
        } else if (depth == 1) {
            // The first of each counts, as a reader of the event would take it.
            if (details.location.isEmpty() &&
                content->name.compare(u"LOCATION", Qt::CaseInsensitive) == 0)
                details.location = unescaped(content->value).trimmed();
            else if (details.description.isEmpty() &&
                     content->name.compare(u"DESCRIPTION", Qt::CaseInsensitive) == 0)
                details.description = unescaped(content->value).trimmed();
        }
    };
    qsizetype i = 0;
    while (i < component.size()) {
        qsizetype end = component.indexOf(u'\n', i);
        if (end < 0)
            end = component.size();
        QStringView piece = component.sliced(i, end - i);
        if (piece.endsWith(u'\r'))
            piece.chop(1);
        if (!piece.isEmpty() && (piece[0] == u' ' || piece[0] == u'\t')) {
            line.append(piece.sliced(1));
        } else {
            if (!line.isEmpty())
                take();
            line = piece.toString();
        }
        i = end + 1;
    }
    if (!line.isEmpty())
        take();
    return details;
}

QHash<QString, KeptDetails> KeptDetails::ofAppointments(store::DataSource& data,
                                                        const QStringList& keys)
{
    QHash<QString, KeptDetails> found;
    if (keys.isEmpty() || !data.hasTable(kItems))
        return found;
    for (const QString& key : keys) {
        if (found.contains(key))
            continue;
        const auto take = [&](const store::Statement& row) {
            const KeptDetails details = ofComponent(row.text(0));
            if (!details.isEmpty())
                found.insert(key, details);
        };
        if (data.firstRowWhere(kItems, u"appointment_key"_s, key, {u"component"_s}, take))
            continue;
        // An occurrence of a repeating event has the details of its event.
        if (data.hasTable(kOccurrences))
            data.firstRowWhere(kOccurrences, u"appointment_key"_s, key, {u"item_id"_s},
                               [&](const store::Statement& occurrence) {
                                   data.firstRowWhere(kItems, u"id"_s, occurrence.text(0),
                                                      {u"component"_s}, take);
                               });
    }
    return found;
}

bool KeptDetails::forEachAppointment(
    store::Connection& connection,
    const std::function<void(const QString& key, const KeptDetails& details)>& take)
{
    if (!connection.table(kItems))
        return false;
    store::StatementUse select(connection.prepared(
        u"SELECT appointment_key, component FROM CalendarItems "
        u"WHERE appointment_key IS NOT NULL AND appointment_key <> '' ORDER BY id"_s));
    const auto visit = [&](store::Statement& rows) {
        while (rows.step()) {
            const KeptDetails details = ofComponent(rows.text(1));
            if (details.isEmpty())
                continue;
            const std::optional<QString> key = datetext::canonical(rows.text(0));
            take(key ? *key : rows.text(0), details);
        }
    };
    visit(*select);
    // The occurrences of repeating events, with their event's details.
    if (connection.table(kOccurrences)) {
        store::StatementUse occurrences(
            connection.prepared(u"SELECT o.appointment_key, i.component FROM CalendarOccurrences "
                                u"AS o JOIN CalendarItems AS i ON i.id = o.item_id"_s));
        visit(*occurrences);
    }
    return true;
}

} // namespace qm::exchange
