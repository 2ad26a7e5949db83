// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/AppointmentRepeats.h"

#include "calendar/DayViewMenu.h"
#include "calendar/EditHistory.h"
#include "calendar/frmCalendar.h"
#include "calendar/frmRepeat.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "common/DateText.h"
#include "common/Platform.h"
#include "dayview/DayAppointments.h"
#include "exchange/ExchangeFailure.h"
#include "history/WriteJournal.h"
#include "repeats/AppointmentSeries.h"
#include "store/Connection.h"
#include "store/StoreError.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

// Both hooks registered here capture this, so they live only as long as this object, which the
// window owns as its QObject parent.
AppointmentRepeats::AppointmentRepeats(frmCalendar& window) : QObject(&window), w(window)
{
    // The day view calls this filler for each context menu, with the index of the task under the
    // pointer. An index outside the task list adds nothing.
    w.dayViewMenu().addFiller([this](QMenu& menu, int taskIndex) {
        if (!w.SSDay1->Tasks().isIndex(taskIndex))
            return;
        // The tag is put in the one stored key form. An empty result means the tag does not read
        // as a key, so no Repeat entry is added.
        const std::optional<QString> key =
            datetext::canonical(w.SSDay1->Tasks().item(taskIndex).TagVariant().toString());
        if (!key)
            return; // a task that was never stored
        QAction* repeat = menu.addAction(tr("&Repeat…"));
        repeat->setObjectName(u"mnuRepeat"_s);
        // The key is copied into the slot because the menu and the task list may have changed by
        // the time the action fires.
        connect(repeat, &QAction::triggered, this, [this, key = *key] { openRepeat(key); });
    });
    w.appointments().setSeriesHandlers(
        {[this](const QString& key, const std::optional<QString>& text, qint64 beginShift,
                qint64 endShift) { changeAll(key, text, beginShift, endShift); },
         [this](const QString& key) {
             deleteAll(key);
         }});
}

void AppointmentRepeats::openRepeat(const QString& key)
{
    std::optional<repeats::SeriesOfAppointment> series;
    // If reading the series fails, the step ends with a message before any dialog opens.
    try {
        series = repeats::AppointmentSeries::ofKey(w.Data2, key);
    } catch (const store::StoreError& error) {
        platform().MsgBox(error.text(), kMbOkStop, frmRepeat::title());
        return;
    }
    // A series opens the dialog on its own start day. An appointment that does not repeat yet
    // opens it on the month view's current day.
    const QDate start = series ? series->start : w.SSMonth1->currentDay();
    std::optional<repeats::RepeatRule> current;
    // An ExchangeFailure leaves current empty, while series.has_value() still tells the dialog
    // that the appointment repeats.
    try {
        if (series)
            current = series->rule();
    } catch (const exchange::ExchangeFailure&) {
        // Shown as a rule the window cannot show.
    }
    frmRepeat dialog(start, current, series.has_value(), &w);
    // Cancel, or OK with nothing changed, writes nothing.
    if (dialog.exec() != QDialog::Accepted || !dialog.changed())
        return;
    const std::optional<repeats::RepeatRule> chosen = dialog.chosenRule();
    // No chosen rule means "does not repeat". That is a no-op for a single appointment, and for a
    // series it asks first, with No as the default.
    if (!chosen) {
        if (!series)
            return;
        if (platform().MsgBox(tr("This appointment will no longer repeat: its other occurrences "
                                 "are deleted. Do you want to go on?"),
                              kMbYesNoQuestion, frmRepeat::title(), kAnswerNo) != kAnswerYes)
            return;
        run(tr("Does Not Repeat"), key,
            [&](repeats::AppointmentSeries& file) { file.stopRepeating(key); });
        return;
    }
    // The lambdas capture by reference, which holds because run calls them before it returns.
    run(tr("Repeat"), key,
        [&](repeats::AppointmentSeries& file) { file.makeRepeat(key, *chosen); });
}

void AppointmentRepeats::changeAll(const QString& key, const std::optional<QString>& text,
                                   qint64 beginShift, qint64 endShift)
{
    run(tr("Change All"), key,
        [&](repeats::AppointmentSeries& file) { file.changeAll(key, text, beginShift, endShift); });
}

void AppointmentRepeats::deleteAll(const QString& key)
{
    // The empty showKey means no appointment is made current, since the deleted series has none
    // left.
    run(tr("Delete All"), QString(),
        [&](repeats::AppointmentSeries& file) { file.deleteAll(key); });
}

void AppointmentRepeats::run(const QString& stepName, const QString& showKey,
                             const std::function<void(repeats::AppointmentSeries&)>& change)
{
    // The journal covers these tables; the undo step is built from what it records of them.
    history::WriteJournal journal(QStringList{u"Master"_s, u"Appoint"_s, u"CalendarItems"_s,
                                              u"CalendarSeries"_s, u"CalendarOccurrences"_s,
                                              u"CalendarDayLines"_s, u"CalendarSeriesDays"_s});
    repeats::SeriesOptions options;
    options.today = platform().today();
    options.now = platform().now();
    // The series calls these hooks around its writes on its own connection, so each write is
    // journalled. They refer to the local journal, which outlives the series object.
    options.beforeWriting = [&journal](store::Connection& file) {
        journal.begin(file);
    };
    options.afterWriting = [&journal](store::Connection& file) {
        journal.end(file);
    };
    try {
        // The series object is scoped inside the try, so its connection closes before the history
        // and views read the file.
        repeats::AppointmentSeries file(w.Data1.DatabaseName, options);
        change(file);
    } catch (const store::StoreError& error) {
        platform().MsgBox(tr("The repeating appointment could not be stored: %1 (Error #: %2)")
                              .arg(error.text())
                              .arg(error.number()),
                          kMbOkStop, stepName);
        return;
    } catch (const exchange::ExchangeFailure& failure) {
        platform().MsgBox(failure.text(), kMbOkStop, stepName);
        return;
    }
    // imported returns false when the journal cannot become an undo step, and the user is told.
    if (!w.editHistory().imported(journal, stepName))
        platform().MsgBox(tr("This change is too large to be undone, so Undo no longer takes "
                             "back the changes before it."),
                          kMbOkInformation, stepName);
    // Written beside the window's own connection: shown as after another program's change.
    w.Form_Activate();
    // Called with the key, the day view lists its day again with that appointment current.
    w.appointments().reloadShownDay(showKey);
}

} // namespace qm::calendar
