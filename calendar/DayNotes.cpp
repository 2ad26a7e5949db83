// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DayNotes.h"

#include "calendar/DayCategories.h"
#include "calendar/DayMarks.h"
#include "calendar/EditHistory.h"
#include "calendar/ErrorReport.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSDay.h"
#include "common/Category.h"
#include "common/DateText.h"
#include "common/Platform.h"
#include "store/DataSource.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

constexpr int kEnter = 13;

QString dayCriterion(const QString& dateText)
{
    return u"[date] = #"_s + dateText + u'#';
}

// The option of a stored category: exactly one of the four names, else "None".
int optionOf(const QVariant& styleSet)
{
    if (styleSet.isNull() || !styleSet.canConvert<QString>())
        return 0;
    const QString name = styleSet.toString();
    for (std::size_t k = 1; k < kCategories.size(); ++k)
        if (name == kCategories[k].nameText())
            return int(k);
    return 0;
}

// A row without a note (as "Mark As" makes them) has the empty note.
QString noteText(const QVariant& note)
{
    return note.isNull() ? QString() : note.toString();
}

// A note without the line breaks at its end. The Enter that stores a note puts one there that is
// no part of it, so line breaks at the end alone never make a note differ from another.
QStringView withoutTrailingBreaks(const QString& note)
{
    QStringView text(note);
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

qsizetype trailingBreaks(const QString& note)
{
    return note.size() - withoutTrailingBreaks(note).size();
}

// The editor's text as it is stored when the user leaves it: the line breaks at its end that an
// Enter put there go, those the note already had when it was shown stay.
QString typedNote(const QString& typed, const QString& shown)
{
    const qsizetype extra = trailingBreaks(typed) - trailingBreaks(shown);
    return extra > 0 ? typed.chopped(extra) : typed;
}

bool sameNote(const QString& a, const QString& b)
{
    return withoutTrailingBreaks(a) == withoutTrailingBreaks(b);
}

bool sameDay(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const std::optional<QDate> dayA = datetext::parseDay(a);
    return dayA && dayA == datetext::parseDay(b);
}

// Both texts, the stored one first. What the editor added to the note it had read (as the file
// held it, or as the editor showed it) is appended to the stored note; any other text of the
// editor follows it whole.
QString bothNotes(const QString& stored, const QString& read, const QString& shown,
                  const QString& typed)
{
    QString mine = typed;
    if (!read.isEmpty() && typed.startsWith(read))
        mine = typed.mid(read.size());
    else if (!shown.isEmpty() && typed.startsWith(shown))
        mine = typed.mid(shown.size());
    QString both = stored;
    if (!mine.isEmpty()) {
        if (!both.isEmpty() && !both.endsWith(u'\n') && !mine.startsWith(u'\n'))
            both += u'\n';
        both += mine;
    }
    return both;
}

QString longDay(const QString& dateText)
{
    const std::optional<QDate> day = datetext::parseDay(dateText);
    return day ? datetext::longDate(*day) : dateText;
}

} // namespace

DayNotes::DayNotes(frmCalendar& window) : w(window) {}

void DayNotes::monthDateSelected(const QString& dateText)
{
    loadDay(dateText);
}

void DayNotes::yearDateSelected(const QString& dateText)
{
    loadDay(dateText);
    w.SSDay1->Tasks().RemoveAll();
}

void DayNotes::showDay(const QString& dateText)
{
    if (dateText.isEmpty() || !storePendingNote())
        return;
    // "Mark As" shows the day's category too. Setting the option is no choice of the user: its
    // Click finds MarkEnabled false and stores nothing; the flag is then left as it was.
    const QVariant markEnabled = w.MarkEnabled;
    w.MarkEnabled = frmCalendar::kFalse;
    readDay(dateText, true);
    w.MarkEnabled = markEnabled;
}

void DayNotes::setEditorDay(const QString& dateText)
{
    m_editorDay = dateText;
    // Assistive tools say whose note the editor holds.
    const auto day = datetext::parseDay(dateText);
    w.Text1->setAccessibleName(day && day->isValid()
                                   ? frmCalendar::tr("Notes for %1").arg(datetext::longDate(*day))
                                   : frmCalendar::tr("Notes"));
}

void DayNotes::loadDay(const QString& dateText)
{
    w.SelectedDate = dateText;
    w.MarkEnabled = frmCalendar::kFalse;
    // What was typed for the editor's day is stored before the editor shows another note; when
    // it cannot be, the editor keeps its day and its text.
    if (!dateText.isEmpty() && storePendingNote())
        readDay(dateText, true);
    w.MarkEnabled = frmCalendar::kTrue;
}

bool DayNotes::readDay(const QString& dateText, bool setCategory)
{
    const bool stayOnDay = sameDay(dateText, m_editorDay);
    try {
        dropOpenEdit();
        store::Recordset& rows = w.masterRows();
        rows.FindFirst(dayCriterion(dateText));
        QString note;
        int option = 0;
        if (rows.NoMatch()) {
            w.NotesRecordExists = 0;
        } else {
            w.NotesRecordExists = -1;
            note = noteText(rows.field(u"Notes"_s));
            option = optionOf(rows.field(u"StyleSet"_s));
        }
        // The same day shown again (a tab switch, say) keeps the editor as the user left it,
        // unless its note changed meanwhile (an undo).
        const bool keepEditor =
            stayOnDay && note == m_storedNote && sameNote(w.Text1->noteText(), m_shownNote);
        setEditorDay(dateText);
        m_storedNote = note;
        if (!keepEditor) {
            w.Text1->setPlainText(note);
            m_shownNote = w.Text1->noteText();
        }
        if (setCategory)
            w.Frame3D1->setOptionValue(option);
        return true;
    } catch (const store::StoreError& error) {
        // The editor must not keep another day's note under this day.
        w.NotesRecordExists = 0;
        setEditorDay(dateText);
        m_storedNote.clear();
        m_shownNote.clear();
        w.Text1->setPlainText(QString());
        reportStoreError(frmCalendar::tr("The note of %1 could not be read.").arg(dateText), error);
        return false;
    }
}

bool DayNotes::hasUnstoredText() const
{
    return !m_editorDay.isEmpty() && !sameNote(w.Text1->noteText(), m_shownNote);
}

bool DayNotes::storePendingNote(Leaving leaving)
{
    if (m_editorDay.isEmpty())
        return true;
    // The editor's text is taken once: a long note costs a while to copy out. It is compared with
    // the note as the editor showed it, not as the file holds it: showing a note may change its
    // line ends, and only the user's own change makes it differ.
    const QString text = w.Text1->noteText();
    if (sameNote(text, m_shownNote))
        return true;
    const QString typed = typedNote(text, m_shownNote);
    return storeNote(typed, typed, leaving);
}

void DayNotes::dropOpenEdit()
{
    if (!w.Data1.hasRecordset())
        return;
    store::Recordset& rows = w.Data1.recordset();
    if (rows.editMode())
        rows.CancelUpdate();
}

bool DayNotes::findDayRow(const QString& day)
{
    store::Recordset& rows = w.Data1.recordset();
    rows.FindFirst(dayCriterion(day));
    return !rows.NoMatch();
}

void DayNotes::Text1_GotFocus()
{
    try {
        dropOpenEdit();
        store::Recordset& rows = w.masterRows();
        if (w.NotesRecordExists != 0 && findDayRow(m_editorDay))
            rows.Edit();
        else
            rows.AddNew();
    } catch (const store::StoreError& error) {
        reportStoreError(frmCalendar::tr("The note cannot be edited."), error);
    }
}

void DayNotes::Text1_KeyPress(int& keyAscii)
{
    if (keyAscii != kEnter || m_editorDay.isEmpty())
        return;
    // Taken before the Enter's own line break reaches the editor. A note the user left as it was
    // shown is stored as the file held it.
    const QString text = w.Text1->noteText();
    if (text == m_shownNote)
        storeNote(m_storedNote, m_shownNote, Leaving::No);
    else
        storeNote(text, text, Leaving::No);
}

bool DayNotes::storeNote(const QString& text, const QString& shownAs, Leaving leaving)
{
    const QString day = m_editorDay;
    bool changedElsewhere = false;
    QString stored = text;
    // The day's note as the row held it, for the undo; nothing when the day had no row.
    std::optional<QVariant> before;
    try {
        dropOpenEdit();
        store::Recordset& rows = w.masterRows();
        // The row is read and written under one lock, so no other program's note can come in
        // between.
        w.Data1.BeginTrans();
        try {
            if (findDayRow(day)) {
                before = rows.field(u"Notes"_s);
                const QString current = noteText(*before);
                if (current != m_storedNote && current != text) {
                    changedElsewhere = true;
                    stored = bothNotes(current, m_storedNote, m_shownNote, text);
                }
                rows.Edit();
            } else {
                rows.AddNew();
                rows.setField(u"date"_s, day);
            }
            rows.setField(u"notes"_s, stored);
            rows.Update();
            w.Data1.CommitTrans();
        } catch (...) {
            w.Data1.Rollback();
            throw;
        }
        m_storedNote = stored;
        m_shownNote = shownAs;
        w.editHistory().noteStored(day, before, stored);
        w.marks().noteStored(day, !stored.isEmpty());
        Q_EMIT w.noteStored(day, stored);
        // The day has its row now; focusing the editor again edits it.
        w.NotesRecordExists = -1;
        rows.Edit();
    } catch (const store::StoreError& error) {
        try {
            dropOpenEdit();
        } catch (const store::StoreError&) {
            // Nothing is left open that could be written later.
        }
        if (leaving == Leaving::Yes) {
            QGuiApplication::clipboard()->setText(w.Text1->noteText());
            reportStoreError(
                frmCalendar::tr("The note of %1 was not stored. Its text was put on the "
                                "clipboard, so that it can be pasted elsewhere.")
                    .arg(day),
                error);
        } else {
            reportStoreError(
                frmCalendar::tr("The note of %1 was not stored. It stays in the notes box "
                                "until the file can be written.")
                    .arg(day),
                error);
        }
        return false;
    }
    if (changedElsewhere) {
        w.Text1->setPlainText(stored);
        m_shownNote = w.Text1->noteText();
        w.Text1->moveCursor(QTextCursor::End);
        platform().MsgBox(
            frmCalendar::tr("The note of %1 was changed by another program after it was "
                            "shown here. Both texts are kept: the note as the "
                            "other program stored it, then what you typed.")
                .arg(longDay(day)),
            kMbOk, frmCalendar::tr("Note Changed Elsewhere"));
    }
    w.Text1->showStoredCue();
    return true;
}

void DayNotes::rereadDay()
{
    if (m_editorDay.isEmpty())
        return;
    // Setting the option from code is no click of the user: nothing is marked.
    w.MarkEnabled = frmCalendar::kFalse;
    readDay(m_editorDay, true);
    w.MarkEnabled = frmCalendar::kTrue;
}

void DayNotes::Text1_LostFocus()
{
    // Drops the add or edit the editor began: the editor's text reaches the row only through
    // storing it, and nothing stays open to be written later by accident.
    try {
        w.Data1.UpdateControls();
    } catch (const store::StoreError&) {
        // Nothing was open.
    }
}

} // namespace qm::calendar
