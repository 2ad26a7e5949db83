// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Splash.h"

#include "common/CurrentDatabase.h"
#include "common/Platform.h"
#include "common/RecentDatabases.h"
#include "common/Twips.h"
#include "dbwindow/FileFailure.h"
#include "dbwindow/Panel3D.h"
#include "dbwindow/Pictures.h"
#include "dbwindow/WindowFonts.h"
#include "exchange/SeriesExtension.h"
#include "store/DatabaseLock.h"

#include <QLabel>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace qm::app
{

namespace
{

// A diary's repeating events show up to two years ahead of today: the occurrences that came
// within that time since the diary was last opened are added before the calendar window reads
// it. A diary another copy has open, or one that cannot be written, is opened as it is.
void bringSeriesUpToDate(const QString& path)
{
    store::DatabaseLock lock(path);
    if (lock.tryLock() != store::DatabaseLock::Outcome::Held)
        return;
    try {
        exchange::ImportOptions options;
        options.today = platform().today();
        exchange::extendSeries(path, options);
    } catch (...) {
        // The calendar window tells what is wrong with the file when it opens it.
    }
}

} // namespace

Splash::Splash(QWidget* parent) : Form(parent)
{
    setWindowTitle(tr("Loading...."));
    setWindowIcon(dbwindow::programIcon());
    // A fixed single border with a close box, no minimize or maximize button, no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(dbwindow::windowFont());
    setFixedSize(twips::toPixels(QSize(7980, 2250)));

    Panel3D1 = new dbwindow::Panel3D(this);
    Panel3D1->setObjectName(u"Panel3D1"_s);
    Panel3D1->setFont(dbwindow::windowFont(u"MS Sans Serif"_s, 13.5, true));
    Panel3D1->setCaption(tr("Please Wait while loading Quillmere 32-Bit Personal Information "
                            "Manager v2.0 for Windows 95"));
    twips::place(Panel3D1, 360, 120, 7215, 1965);

    Image1 = new QLabel(Panel3D1);
    Image1->setObjectName(u"Image1"_s);
    twips::place(Image1, 360, 1320, 480, 480);
    Image1->setPixmap(dbwindow::calendarPicture(Image1->width()));
    Image2 = new QLabel(Panel3D1);
    Image2->setObjectName(u"Image2"_s);
    twips::place(Image2, 6240, 1320, 480, 480);
    Image2->setPixmap(dbwindow::databasePicture(Image2->width()));
}

void Splash::Form_Load()
{
    twips::centre(this);
}

void Splash::Form_Activate()
{
    runLoadingSequence();
}

void Splash::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    // Not every window system activates a newly shown window; the sequence then starts once the
    // window is on the screen. The call is dropped if the window is gone by then.
    QMetaObject::invokeMethod(this, &Splash::runLoadingSequence, Qt::QueuedConnection);
}

void Splash::runLoadingSequence()
{
    // Only on the first display.
    if (m_sequenceStarted)
        return;
    m_sequenceStarted = true;
    try {
        // Let this window paint before the calendar window takes its time to load.
        platform().DoEvents();
        // A calendar window that could not open its database unloads itself again and goes back
        // to the database window; it is then not shown a second time.
        const bool calendarWasLoaded = Forms::isLoaded(u"frmCalendar"_s);
        if (!calendarWasLoaded)
            bringSeriesUpToDate(CurrentDatabase());
        if (Forms::Load(u"frmCalendar"_s)) {
            Forms::Show(u"frmCalendar"_s);
            // Only a database the calendar window has just opened is remembered; one already
            // loaded still shows the file it opened before.
            if (!calendarWasLoaded)
                RecentDatabases::add(CurrentDatabase());
        }
    } catch (...) {
        // Nothing escapes into the window system: the user is told, and goes back to the
        // database window.
        const dbwindow::FailureReport failure = dbwindow::describeFailure(std::current_exception());
        platform().MsgBox(tr("The error: %1 has occurred").arg(failure.text), kMbOkStop,
                          tr("Error Condition Detected"));
        Forms::Show(u"frmMain"_s);
    }
    Forms::Unload(this);
}

} // namespace qm::app
