// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/ComponentSplitter.h"

#include "exchange/ExchangeFailure.h"
#include "exchange/Windows1252.h"

#include <QCoreApplication>
#include <utility>

namespace qm::exchange
{

namespace
{

constexpr qint64 kChunkBytes = 1024 * 1024;
constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
constexpr QByteArrayView kCalendarBegin("BEGIN:VCALENDAR");
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A logical line without its folds and its line end, as the parser reads it.
QByteArray unfolded(const QByteArray& line)
{
    // Drops every line break together with the one space or tab after it, so folds and the final
    // line end go; "BEGIN:VEV\r\n ENT\r\n" becomes "BEGIN:VEVENT".
    QByteArray text;
    text.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\r' || c == '\n') {
            // A line break and the one space or tab after it fold the line.
            if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n')
                ++i;
            if (i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t'))
                ++i;
            continue;
        }
        text += c;
    }
    return text;
}

enum class Boundary { None, Begin, End };

// Whether a logical line begins or ends a component, and the component's name.
Boundary boundaryOf(const QByteArray& line, QByteArray& name)
{
    if (line.isEmpty())
        return Boundary::None;
    const char first = line[0];
    // Only a line starting with B or E can be BEGIN or END, so most property lines return here
    // without being unfolded.
    if (first != 'B' && first != 'b' && first != 'E' && first != 'e')
        return Boundary::None;
    const QByteArray text = unfolded(line);
    qsizetype colon = -1;
    // Whichever of ':' or ';' comes first decides: "BEGIN;X=1:VEVENT" has parameters and is not
    // taken as a boundary.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == ':' || text[i] == ';') {
            colon = text[i] == ':' ? i : -1;
            break;
        }
    }
    if (colon < 0)
        return Boundary::None;
    const QByteArrayView key(text.constData(), colon);
    Boundary boundary = Boundary::None;
    if (key.compare("BEGIN", Qt::CaseInsensitive) == 0)
        boundary = Boundary::Begin;
    else if (key.compare("END", Qt::CaseInsensitive) == 0)
        boundary = Boundary::End;
    if (boundary != Boundary::None)
        name = text.mid(colon + 1).trimmed().toUpper();
    return boundary;
}

} // namespace

ComponentSplitter::ComponentSplitter(QIODevice& device, qint64 maxPieceBytes,
                                     const QString& fileText, bool windows1252)
    : m_device(device), m_maxPieceBytes(maxPieceBytes), m_fileText(fileText),
      m_windows1252(windows1252)
{
}

// The limit is shown in whole megabytes with no decimals: 10485760 bytes reads as "10".
void ComponentSplitter::tooBig() const
{
    throw ExchangeFailure(QCoreApplication::translate(
                              "Exchange", "The file %1 holds a line or an item of more than %2 MB, "
                                          "more than any calendar needs. Nothing was imported.")
                              .arg(m_fileText)
                              .arg(double(m_maxPieceBytes) / kBytesPerMegabyte, 0, 'f', 0));
}

// Looks for the first CR or LF from m_position. An LF ends the line, and so does a CR LF pair. A
// CR followed by any other byte is a lone CR, which is turned into LF. A CR that is the last
// buffered byte is undecided until more is read.
bool ComponentSplitter::readLine(QByteArray& line)
{
    for (;;) {
        const char* data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        qsizetype i = m_position;
        while (i < size && data[i] != '\n' && data[i] != '\r')
            ++i;
        qsizetype end = -1; // where the line's bytes end
        bool loneCr = false;
        if (i < size && data[i] == '\n') {
            end = i + 1;
        } else if (i < size) {
            // The byte after a CR must be known before the line's end is fixed; if the buffer
            // stops at the CR, the loop reads on unless the device is exhausted.
            if (i + 1 < size) {
                loneCr = data[i + 1] != '\n';
                end = loneCr ? i + 1 : i + 2;
            } else if (m_atEnd) {
                loneCr = true;
                end = i + 1;
            }
        } else if (m_atEnd) {
            if (m_position == size)
                return false;
            end = size;
        }
        if (end >= 0) {
            line = m_buffer.mid(m_position, end - m_position);
            // Counts the raw bytes of the file, before the mark is removed or any conversion.
            m_bytesRead += end - m_position;
            m_position = end;
            if (loneCr)
                line.back() = '\n';
            break;
        }
        // No whole line in the buffer: more of the file.
        if (size - m_position > m_maxPieceBytes)
            tooBig();
        // Consumed bytes go before new ones are appended, so the buffer never holds the whole
        // file.
        m_buffer.remove(0, m_position);
        m_position = 0;
        const QByteArray more = m_device.read(kChunkBytes);
        // An empty read marks the end, and the next pass then accepts a final line without a
        // break.
        if (more.isEmpty())
            m_atEnd = true;
        m_buffer += more;
    }

    // The UTF-8 mark is stripped only from the very first line.
    if (m_first) {
        m_first = false;
        if (line.startsWith(kUtf8Mark)) {
            line.remove(0, kUtf8Mark.size());
        }
    }
    // A line break is never inside a character, so each line is UTF-8 or not by itself.
    if (m_validUtf8 && !QByteArrayView(line).isValidUtf8())
        m_validUtf8 = false;
    if (m_windows1252)
        line = fromWindows1252(line).toUtf8();
    // libical reads C strings: a zero byte would silently end a line early.
    line.replace('\0', ' ');
    // Decided once, from the first line holding anything but blanks, compared without regard to
    // case.
    if (!m_sawContent) {
        qsizetype start = 0;
        while (start < line.size() && isBlank(line[start]))
            ++start;
        if (start < line.size()) {
            m_sawContent = true;
            m_beganWithCalendar = line.size() - start >= kCalendarBegin.size() &&
                                  qstrnicmp(line.constData() + start, kCalendarBegin.data(),
                                            kCalendarBegin.size()) == 0;
        }
    }
    return true;
}

// Keeps one line in m_pending until the next line shows it is no continuation (no leading space or
// tab). At the end of the text the pending line is still handed to take() before Done is returned.
// take() returns Done for lines it only gathers, so the loop keeps reading.
ComponentSplitter::Piece ComponentSplitter::next()
{
    while (!m_finished) {
        QByteArray line;
        const bool got = readLine(line);
        if (got && m_havePending && !line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            // Continuations keep their line breaks; boundaryOf() removes the folds when it unfolds
            // the line.
            m_pending += line;
            if (m_pending.size() > m_maxPieceBytes)
                tooBig();
            continue;
        }
        // The line gathered so far is whole.
        Piece piece = Piece::Done;
        if (m_havePending) {
            m_havePending = false;
            piece = take(std::exchange(m_pending, QByteArray()));
        }
        if (got) {
            m_pending = std::move(line);
            m_havePending = true;
        } else {
            m_finished = true;
        }
        if (piece != Piece::Done)
            return piece;
    }
    return Piece::Done;
}

// m_depth counts open BEGINs, outside calendars too. Depth 1 is a VCALENDAR and depth 2 a
// component directly inside it. Deeper lines fall through to be gathered into m_component. END
// names are not matched against BEGIN names: depth alone decides.
ComponentSplitter::Piece ComponentSplitter::take(const QByteArray& line)
{
    QByteArray name;
    switch (boundaryOf(line, name)) {
    case Boundary::Begin:
        ++m_depth;
        if (m_depth == 1) {
            // A top-level BEGIN of anything else leaves m_inCalendar false, so everything up to
            // its END is skipped.
            m_inCalendar = name == "VCALENDAR";
            if (!m_inCalendar)
                return Piece::Done;
            // m_calendar starts at -1, so the first calendar is 0.
            ++m_calendar;
            m_text = line;
            return Piece::CalendarLine;
        }
        if (!m_inCalendar)
            return Piece::Done;
        if (m_depth == 2) {
            m_component = line;
            m_componentName = name;
            return Piece::Done;
        }
        break;
    case Boundary::End:
        // A stray END at depth 0 is ignored, so the depth never goes negative.
        if (m_depth == 0)
            return Piece::Done;
        --m_depth;
        if (!m_inCalendar)
            return Piece::Done;
        if (m_depth == 1) {
            m_component += line;
            m_text = std::exchange(m_component, QByteArray());
            m_name = m_componentName;
            return Piece::Component;
        }
        // The calendar's END line itself is not handed out; only the CalendarEnd piece is.
        if (m_depth == 0) {
            m_inCalendar = false;
            m_text.clear();
            return Piece::CalendarEnd;
        }
        break;
    case Boundary::None:
        if (!m_inCalendar)
            return Piece::Done;
        if (m_depth == 1) {
            m_text = line;
            return Piece::CalendarLine;
        }
        break;
    }
    // Body lines and nested BEGIN and END lines of a component are gathered here, within the size
    // limit.
    m_component += line;
    if (m_component.size() > m_maxPieceBytes)
        tooBig();
    return Piece::Done;
}

} // namespace qm::exchange
