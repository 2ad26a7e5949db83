// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace qm::exchange
{

// Reads an iCalendar text from a device a piece at a time and splits it where its calendars'
// components begin and end, so that no more than one component is held at once. Each piece is a
// line of a calendar's own (its BEGIN line and properties), a whole component directly inside a
// calendar (with its VALARMs and other components inside it), or the end of a calendar.
// Components outside any VCALENDAR are skipped, as are lines outside every component.
// Lines come as the parser wants them: zero bytes become spaces, a CR that ends a line by itself
// becomes an LF, and the text is UTF-8 (read in the Windows-1252 code page when told so).
class ComponentSplitter
{
public:
    enum class Piece { CalendarLine, Component, CalendarEnd, Done };

    // A component or line bigger than maxPieceBytes is refused (ExchangeFailure naming fileText).
    ComponentSplitter(QIODevice& device, qint64 maxPieceBytes, const QString& fileText,
                      bool windows1252);

    // The next piece; Done at the end of the text. Throws ExchangeFailure when a piece is too big.
    Piece next();
    // The piece's text: the line (with its folded continuations), or the whole component.
    const QByteArray& text() const { return m_text; }
    // The component's name ("VEVENT"), upper case.
    const QByteArray& name() const { return m_name; }
    // Which calendar of the text the piece belongs to, counted from 0.
    int calendar() const { return m_calendar; }

    // What was read: the bytes so far, and whether every line was UTF-8.
    qint64 bytesRead() const { return m_bytesRead; }
    bool validUtf8() const { return m_validUtf8; }
    // At the end: whether a component was still open (the text was cut short), and whether the
    // text began with BEGIN:VCALENDAR.
    bool endedInside() const { return m_depth > 0; }
    bool beganWithCalendar() const { return m_beganWithCalendar; }

private:
    // The next physical line, ending in LF; false at the end of the text.
    bool readLine(QByteArray& line);
    // Takes one logical line (a line and its continuations): the piece it completes, or Done.
    Piece take(const QByteArray& line);
    [[noreturn]] void tooBig() const;

    QIODevice& m_device;
    qint64 m_maxPieceBytes;
    QString m_fileText;
    bool m_windows1252;

    QByteArray m_buffer;
    qsizetype m_position = 0;
    bool m_atEnd = false;
    bool m_first = true;
    qint64 m_bytesRead = 0;
    bool m_validUtf8 = true;
    bool m_beganWithCalendar = false;
    bool m_sawContent = false;

    QByteArray m_pending; // the logical line being gathered
    bool m_havePending = false;
    bool m_finished = false;

    int m_depth = 0;
    bool m_inCalendar = false;
    int m_calendar = -1;
    QByteArray m_text;
    QByteArray m_name;
    QByteArray m_component;
    QByteArray m_componentName;
};

} // namespace qm::exchange
