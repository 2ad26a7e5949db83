// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/RecordSourceText.h"

#include "common/DateText.h"
#include "store/StoreError.h"

#include <QCoreApplication>

namespace qm::store
{

namespace
{

// A small reader over the text: blanks, words, names and the "#" literal. Nothing of the text is
// ever handed on as SQL; only the names it finds and the literal's value leave it.
class Reader
{
public:
    // The reader keeps only a view of the text, so the text it is given must stay alive for as
    // long as the reader is used.
    explicit Reader(QStringView text) : m_text(text) {}

    // Trailing blanks count as the end, so "appoint   " still reads as a bare table name.
    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }

    // Matches the keyword in any case and only as a whole word; the position moves on only when it
    // matches, so a failed try leaves nothing consumed.
    bool word(QStringView keyword)
    {
        skipBlanks();
        const qsizetype end = m_pos + keyword.size();
        if (end > m_text.size() ||
            m_text.sliced(m_pos, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
            return false;
        // A letter, digit or "_" right after the keyword makes it part of a longer name: "fromage"
        // is not the word "from".
        if (end < m_text.size() && isNameChar(m_text[end]))
            return false;
        m_pos = end;
        return true;
    }

    bool symbol(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // A name of letters, digits and "_" not starting with a digit, or any name in "[...]".
    std::optional<QString> name()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return std::nullopt;
        // A bracketed name is given without its brackets and with any blanks inside it: "[my
        // date]" gives "my date". "[]" and a name holding another "[" are refused.
        if (m_text[m_pos] == u'[') {
            const qsizetype close = m_text.indexOf(u']', m_pos + 1);
            if (close < 0 || close == m_pos + 1)
                return std::nullopt;
            const QStringView inner = m_text.sliced(m_pos + 1, close - m_pos - 1);
            if (inner.contains(u'['))
                return std::nullopt;
            m_pos = close + 1;
            return inner.toString();
        }
        // A bare name must start with a letter or "_", so "3day" is no name, while "_3day" is one.
        if (!isNameChar(m_text[m_pos]) || m_text[m_pos].isDigit())
            return std::nullopt;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
            ++m_pos;
        return m_text.sliced(start, m_pos - start).toString();
    }

    // The text between two "#" signs.
    std::optional<QString> literal()
    {
        // Blanks before the opening "#" are skipped, but the text between the signs is taken
        // exactly, blanks included: "# 3/5/96 #" gives " 3/5/96 ".
        if (!symbol(u'#'))
            return std::nullopt;
        const qsizetype close = m_text.indexOf(u'#', m_pos);
        if (close < 0)
            return std::nullopt;
        const QString inner = m_text.sliced(m_pos, close - m_pos).toString();
        m_pos = close + 1;
        return inner;
    }

private:
    static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

// Always throws kErrBadCriterion, quoting the whole text and what it was read as.
[[noreturn]] void refuse(QStringView text, const QString& what)
{
    throw StoreError(kErrBadCriterion,
                     QCoreApplication::translate("StoreError",
                                                 "The text \"%1\" cannot be used as %2. "
                                                 "Only a table name, a comparison "
                                                 "\"field = #date#\" or \"select * from table "
                                                 "where field = #date#\" is understood.")
                         .arg(text.toString(), what));
}

// An unknown shape gives nothing, and the caller refuses it. A known shape whose literal is no
// date throws kErrNotADate instead. The criterion must end the text: "Date = #3/5/96#" gives the
// field "Date", the literal "3/5/96" and its canonical value, but "Date = #3/5/96# x" gives
// nothing.
std::optional<DateCriterion> readCriterion(Reader& reader, QStringView text, const QString& what)
{
    const std::optional<QString> field = reader.name();
    if (!field || !reader.symbol(u'='))
        return std::nullopt;
    const std::optional<QString> literal = reader.literal();
    if (!literal || !reader.atEnd())
        return std::nullopt;
    const std::optional<QString> value = datetext::canonical(*literal);
    if (!value)
        throw StoreError(
            kErrNotADate,
            QCoreApplication::translate("StoreError",
                                        "The text \"%1\" cannot be used as %2: \"%3\" is no date.")
                .arg(text.toString(), what, *literal));
    return DateCriterion{*field, *literal, *value};
}

} // namespace

// Two shapes are read. A text that begins with the word "select" must be the full query form. Any
// other text must be a single table name. A table called "select" must therefore be written
// "[select]", since a bare "select" is taken as the keyword and then refused for the missing "*".
RecordSourceText RecordSourceText::parse(QStringView text)
{
    const QString what = QCoreApplication::translate("StoreError", "a record source");
    Reader reader(text);
    RecordSourceText source;
    if (reader.word(u"select")) {
        if (!reader.symbol(u'*') || !reader.word(u"from"))
            refuse(text, what);
        const std::optional<QString> table = reader.name();
        if (!table || !reader.word(u"where"))
            refuse(text, what);
        source.table = *table;
        source.criterion = readCriterion(reader, text, what);
        if (!source.criterion)
            refuse(text, what);
        return source;
    }
    const std::optional<QString> table = reader.name();
    if (!table || !reader.atEnd())
        refuse(text, what);
    source.table = *table;
    return source;
}

// Takes only the bare comparison; a leading "select" or a table name is refused here.
DateCriterion RecordSourceText::parseCriterion(QStringView text)
{
    const QString what = QCoreApplication::translate("StoreError", "a criterion");
    Reader reader(text);
    std::optional<DateCriterion> criterion = readCriterion(reader, text, what);
    if (!criterion)
        refuse(text, what);
    return *criterion;
}

} // namespace qm::store
