#include "calendar/DayNotes.h"

#include "calendar/DayCategories.h"
#include "calendar/ErrorReport.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Category.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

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

void DayNotes::loadDay(const QString& dateText)
{
    w.SelectedDate = dateText;
    w.MarkEnabled = frmCalendar::kFalse;
    if (!dateText.isEmpty()) {
        m_editorDay = dateText;
        try {
            dropOpenEdit();
            store::Recordset& rows = w.Data1.recordset();
            rows.FindFirst(dayCriterion(dateText));
            if (rows.NoMatch()) {
                w.NotesRecordExists = 0;
                w.Text1->setPlainText(QString());
                w.Frame3D1->setOptionValue(0);
            } else {
                w.NotesRecordExists = -1;
                const QVariant note = rows.field(u"Notes"_s);
                // A row without a note (as "Mark As" makes them) shows an empty editor.
                w.Text1->setPlainText(note.isNull() ? QString() : note.toString());
                w.Frame3D1->setOptionValue(optionOf(rows.field(u"StyleSet"_s)));
            }
        } catch (const store::StoreError& error) {
            // The editor must not keep another day's note under this day.
            w.NotesRecordExists = 0;
            w.Text1->setPlainText(QString());
            reportStoreError(u"The note of %1 could not be read."_s.arg(dateText), error);
        }
    }
    w.MarkEnabled = frmCalendar::kTrue;
}

QString DayNotes::editorDay() const
{
    if (!m_editorDay.isEmpty())
        return m_editorDay;
    return w.isYearTab() ? w.SSYear1->CurrentDate() : w.SSMonth1->CurrentDate();
}

void DayNotes::dropOpenEdit()
{
    if (!w.Data1.hasRecordset())
        return;
    store::Recordset& rows = w.Data1.recordset();
    if (rows.editMode())
        rows.CancelUpdate();
}

bool DayNotes::findEditorDayRow()
{
    store::Recordset& rows = w.Data1.recordset();
    rows.FindFirst(dayCriterion(editorDay()));
    return !rows.NoMatch();
}

void DayNotes::Text1_GotFocus()
{
    try {
        dropOpenEdit();
        store::Recordset& rows = w.Data1.recordset();
        if (w.NotesRecordExists != 0 && findEditorDayRow())
            rows.Edit();
        else
            rows.AddNew();
    } catch (const store::StoreError& error) {
        reportStoreError(u"The note cannot be edited."_s, error);
    }
}

void DayNotes::Text1_KeyPress(int& keyAscii)
{
    if (keyAscii != kEnter)
        return;
    storeNote();
}

void DayNotes::storeNote()
{
    const QString day = editorDay();
    try {
        dropOpenEdit();
        store::Recordset& rows = w.Data1.recordset();
        if (findEditorDayRow()) {
            rows.Edit();
        } else {
            rows.AddNew();
            rows.setField(u"date"_s, day);
        }
        // Taken before the Enter's own line break reaches the editor.
        rows.setField(u"notes"_s, w.Text1->toPlainText());
        rows.Update();
        w.categories().masterWritten();
        // The day has its row now; focusing the editor again edits it.
        w.NotesRecordExists = -1;
        rows.Edit();
    } catch (const store::StoreError& error) {
        try {
            dropOpenEdit();
        } catch (const store::StoreError&) {
            // Nothing is left open that could be written later.
        }
        reportStoreError(u"The note of %1 was not stored."_s.arg(day), error);
    }
}

void DayNotes::Text1_LostFocus()
{
    // Drops the add or edit the editor began: only Enter writes a note, and nothing stays open
    // to be written later by accident.
    try {
        w.Data1.UpdateControls();
    } catch (const store::StoreError&) {
        // Nothing was open.
    }
}

} // namespace qm::calendar
