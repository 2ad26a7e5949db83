// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace qm::history
{

// What an undo or a redo changed in the file, so that the window refreshes exactly that: the
// views' colours of these days, the note shown if it is one of these days, the day view if it
// lists one of these appointments, the search index.
struct StepEffect {
    // A day's note as the file now holds it (empty when it has none).
    struct Note {
        QDate day;
        QString text;
    };
    // A day's category as the file now holds it: its stored name, empty for none.
    struct Category {
        QDate day;
        QString style;
    };
    // An appointment as the file now holds it, or that it is no longer there. Times are
    // "HH:mm" (or "HH:mm:ss"), empty when the row has none.
    struct Appointment {
        QString key;
        QDate day;
        bool exists = false;
        QString beginTime;
        QString endTime;
        QString desc;
        // The number of its row (of the row it had, when it is no longer there): rows may share
        // a key.
        qint64 row = 0;
    };

    QList<Note> notes;
    QList<Category> categories;
    QList<Appointment> appointments;
    // Appointments (and what is kept with them) changed beyond naming them one by one, as an
    // import's are: the window reads them all again, as after another program's change.
    bool appointmentsReread = false;

    bool isEmpty() const
    {
        return notes.isEmpty() && categories.isEmpty() && appointments.isEmpty() &&
               !appointmentsReread;
    }
};

} // namespace qm::history
