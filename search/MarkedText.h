// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace qm::search
{

// A snippet of a note or an appointment with the places that matched the search marked. The
// text is the user's own and is kept as plain text with the marks beside it; toHtml() gives the
// rich text for a view, with every character of the user's text escaped.
class MarkedText
{
public:
    struct Mark {
        qsizetype start = 0;
        qsizetype length = 0;
        friend bool operator==(const Mark&, const Mark&) = default;
    };

    // The characters that open and close a mark in the engine's snippet. They are control
    // characters that the index never holds (it stores them as blanks; see plainIndexText).
    static constexpr char16_t kOpen = 0x01;
    static constexpr char16_t kClose = 0x02;

    MarkedText() = default;
    MarkedText(QString text, QList<Mark> marks) : m_text(std::move(text)), m_marks(std::move(marks))
    {
    }

    // Reads a snippet with kOpen/kClose around each hit. Line breaks and runs of blanks become one
    // blank, so that a snippet of a note of several lines reads as one line.
    static MarkedText fromMarkers(QStringView snippet);
    // A text as the index keeps it: the mark characters, and any other control character but line
    // breaks and tabs, become blanks.
    static QString plainIndexText(QStringView text);

    const QString& text() const { return m_text; }
    const QList<Mark>& marks() const { return m_marks; }
    // The text for a rich text view: escaped, each mark in <b>...</b>.
    QString toHtml() const;

    friend bool operator==(const MarkedText&, const MarkedText&) = default;

private:
    QString m_text;
    QList<Mark> m_marks;
};

} // namespace qm::search
