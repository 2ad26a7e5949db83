// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/frmCalendar.h"

#include "calendar/AppointmentRepeats.h"
#include "calendar/CalendarSearch.h"
#include "calendar/ContentArea.h"
#include "calendar/DataSourceBinding.h"
#include "calendar/DayCategories.h"
#include "calendar/DayCounts.h"
#include "calendar/DayLines.h"
#include "calendar/DayMarks.h"
#include "calendar/DayNotes.h"
#include "calendar/DayReminders.h"
#include "calendar/DayViewMenu.h"
#include "calendar/DesktopPalette.h"
#include "calendar/EditHistory.h"
#include "calendar/ErrorReport.h"
#include "calendar/FileMenu.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/OpeningBackup.h"
#include "calendar/SeriesReach.h"
#include "calendar/StatusLineAccessible.h"
#include "calendar/TabArea.h"
#include "calendar/WindowPlacement.h"
#include "calendar/WindowReminders.h"
#include "calendar/WindowSync.h"
#include "calendar/frmGoToDate.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Category.h"
#include "common/CurrentDatabase.h"
#include "common/DarkInk.h"
#include "common/DateText.h"
#include "common/Platform.h"
#include "common/ProgramKeys.h"
#include "common/Twips.h"
#include "dayview/DayAppointments.h"
#include "instance/DiaryChannel.h"
#include "options/frmOptions.h"
#include "store/DatabaseLock.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

constexpr int kUnloadAction = 11;
// The content area's designed size, in twips.
constexpr QSize kDesignedSize(9060, 6795);
// Of the width a larger window gains, the views take this share and the notes the rest.
constexpr int kViewsShareInPercent = 70;

// The window's type, with narrow stand-ins where it is not installed, so that the captions fit
// the places the layout gives them.
QFont sansSerif(bool bold)
{
    QFont font;
    font.setFamilies({u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Arial"_s,
                      u"Liberation Sans Narrow"_s, u"DejaVu Sans Condensed"_s});
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

QLabel* hintLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(sansSerif(false));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    return label;
}

// A small page of a wall calendar with a red header.
QIcon drawWindowIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3.5, 5.5, 25, 23), 2, 2);
    p.fillRect(QRectF(4.5, 6.5, 23, 6), QColor(0xC0, 0x20, 0x20));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            const bool marked = row == 1 && col == 2;
            p.setBrush(marked ? QColor(0, 0xC0, 0) : QColor(0x90, 0x90, 0x90));
            p.drawRect(QRectF(7 + col * 5.2, 15 + row * 4.2, 3.4, 2.8));
        }
    return QIcon(picture);
}

} // namespace

frmCalendar::frmCalendar(QWidget* parent) : Form(parent)
{
    MarkEnabled = QVariant();
    buildLayout();

    Data1.Validate = [](int action, int& save) {
        if (action == kUnloadAction)
            save = -1;
    };
    Data2.Validate = Data1.Validate;

    m_editHistory = new EditHistory(*this);
    m_notes = std::make_unique<DayNotes>(*this);
    m_categories = std::make_unique<DayCategories>(*this);
    m_marks = std::make_unique<DayMarks>(*this);
    m_lines = std::make_unique<DayLines>(*this);
    m_appointments = std::make_unique<dayview::DayAppointments>(dayview::DayViewParts{
        *SSMonth1, *SSYear1, *SSDay1, Data2, SelectedDate, NewTask, *Frame3D1, *Label3,
        [this] { return isDayTab(); }, [this] { return isMonthTab(); },
        [this] { return isYearTab(); }, [this] { m_tabs->showPicture(TabStrip::Day); },
        [this](const QString& day) { m_marks->appointmentsChanged(day); },
        [this](const QString& day, const QString& key, qint64 row, bool deleted) {
            m_editHistory->appointmentWritten(key, row, deleted);
            if (deleted)
                Q_EMIT appointmentDeleted(day, key);
            else
                Q_EMIT appointmentStored(day, key);
        },
        [this](const QString& key, qint64 row) {
            m_editHistory->appointmentAboutToChange(key, row);
        }});
    connectHandlers();
    m_counts = std::make_unique<DayCounts>(*this);
    m_fileMenu = new FileMenu(*this);
    m_openingBackup = new OpeningBackup(*this);
    m_sync = new WindowSync(*this);
    m_dayViewMenu = new DayViewMenu(*this);
    m_dayReminders = new DayReminders(*this);
    new AppointmentRepeats(*this);
    buildProgramMenus();
}

void frmCalendar::buildProgramMenus()
{
    // The File menu ends with the end of the program, as the database window's "&Exit" menu does.
    mnuFile->addSeparator();
    mnuExitProgram = mnuFile->addAction(tr("E&xit Quillmere"));
    mnuExitProgram->setObjectName(u"mnuExitProgram"_s);
    mnuExitProgram->setShortcut(ProgramKeys::exitKey());
    connect(mnuExitProgram, &QAction::triggered, this, [] { Forms::End(); });

    mnuHelp = menuBar->addMenu(tr("&Help"));
    mnuHelp->setObjectName(u"mnuHelp"_s);
    mnuHelpfile = mnuHelp->addAction(tr("&Quillmere Help"));
    mnuHelpfile->setObjectName(u"mnuHelpfile"_s);
    mnuHelpfile->setShortcut(ProgramKeys::helpKey());
    mnuHelp->addSeparator();
    mnuAbout = mnuHelp->addAction(tr("&About"));
    mnuAbout->setObjectName(u"mnuAbout"_s);
    connect(mnuHelpfile, &QAction::triggered, this, [] { Forms::Show(u"frmHelp"_s); });
    connect(mnuAbout, &QAction::triggered, this, [] { Forms::Show(u"AuthorFrm"_s); });
}

frmCalendar::~frmCalendar() = default;

QString frmCalendar::caption()
{
    return tr("Quillmere - 32-Bit Personal Information Manager");
}

void frmCalendar::buildLayout()
{
    setWindowTitle(caption());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowIcon(drawWindowIcon());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    // The grey is the window's own in a dark desktop too, so what is written on it stays black
    // (the status line's text and the "Mark As" options' marks too); the views, fields and
    // buttons follow the desktop.
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setFont(sansSerif(true));

    m_content = new ContentArea(twips::toPixels(kDesignedSize), this);
    auto* frame = new QVBoxLayout(this);
    frame->setObjectName(u"windowLayout"_s);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(m_content, 1);
    QWidget* content = m_content;

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(u"menuBar"_s);
    menuBar->setFont(sansSerif(false));
    mnuFile = menuBar->addMenu(tr("&File"));
    mnuFile->setObjectName(u"mnuFile"_s);
    mnuEdit = menuBar->addMenu(tr("E&dit"));
    mnuEdit->setObjectName(u"mnuEdit"_s);
    frame->setMenuBar(menuBar);
    DesktopPalette::follow(menuBar);
    statusLine = new QStatusBar(this);
    statusLine->setObjectName(u"statusLine"_s);
    statusLine->setFont(sansSerif(false));
    statusLine->setSizeGripEnabled(false);
    frame->addWidget(statusLine);
    // The status line has no background of its own: its messages and counts lie on the grey.
    DarkInk::keep(statusLine);
    // A message (a copy under way, a backup that failed) is spoken as it shows.
    StatusLineAccessible::install();
    connect(statusLine, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (!message.isEmpty())
            StatusLineAccessible::announce(statusLine);
    });

    m_tabs = new TabStrip(content);

    SSMonth1 = new widgets::SSMonth(content);
    SSMonth1->setObjectName(u"SSMonth1"_s);
    SSYear1 = new widgets::SSYear(content);
    SSYear1->setObjectName(u"SSYear1"_s);
    SSYear1->hide();
    SSDay1 = new widgets::SSDay(content);
    SSDay1->setObjectName(u"SSDay1"_s);
    SSDay1->hide();

    Line1 = new QFrame(content);
    Line1->setObjectName(u"Line1"_s);
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Sunken);

    Label2 = hintLabel(u"Label2"_s, tr("Notes:"), content);
    Label1 = hintLabel(u"Label1"_s, tr("Press ENTER to update."), content);

    Text1 = new NotesEditor(content);
    Text1->setAccessibleName(tr("Notes"));
    // The label names the editor to assistive tools.
    Label2->setBuddy(Text1);
    Text1->setFont(sansSerif(false));
    QPalette textPal = Text1->palette();
    textPal.setColor(QPalette::Base, Qt::white);
    textPal.setColor(QPalette::Text, Qt::black);
    Text1->setPalette(textPal);

    Label3 = hintLabel(
        u"Label3"_s,
        tr("Hold down the <Ctrl> Key and check on days to select more than one at a time."),
        content);
    Label3->setTextFormat(Qt::PlainText);

    Frame3D1 = new MarkAsGroup(content);
    DarkInk::keep(Frame3D1);

    btnExit = new QPushButton(tr("&Exit"), content);
    btnExit->setObjectName(u"btnExit"_s);

    // Beside the tab strip, clear of its click areas. T and Ctrl+G reach the same from the
    // keyboard, so the button keeps out of the window's Tab order.
    btnToday = new QToolButton(content);
    btnToday->setObjectName(u"btnToday"_s);
    btnToday->setText(tr("Today"));
    btnToday->setToolTip(tr("Go to today (T); any other date: Ctrl+G"));
    btnToday->setAccessibleName(tr("Today"));
    btnToday->setFont(sansSerif(false));
    btnToday->setFocusPolicy(Qt::NoFocus);
    twips::place(btnToday, 4560, 135, 1020, 300);

    // The tab areas lie over the tab strip and the views.
    for (TabArea* area : m_tabs->Image2)
        area->raise();

    placeControls(m_content->size());
    m_content->onResize = [this](QSize size) {
        placeControls(size);
    };
    // The content area at its designed size, with the menu bar and the status line around it.
    resize(sizeHint());
}

void frmCalendar::placeControls(QSize size)
{
    const QSize designed = m_content->designedSize();
    // A wider window shares its room between the views and the notes; a narrower one (where the
    // screen has no room for the search panel beside the content) narrows the views alone.
    const int wider = size.width() - designed.width();
    // A shorter one (on a screen smaller than the window) makes the views and the notes shorter.
    const int taller = size.height() - designed.height();
    const int views = wider < 0 ? wider : wider * kViewsShareInPercent / 100;
    const int notes = wider - views;
    // A control at its place in twips, moved right and down and grown by some pixels.
    auto place = [](QWidget* widget, QRect twipsRect, int right, int down, int growWidth,
                    int growHeight) {
        QRect r = twips::rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height());
        r.translate(right, down);
        r.setSize(r.size() + QSize(growWidth, growHeight));
        widget->setGeometry(r);
    };
    place(SSMonth1, {0, 480, 5655, 6180}, 0, 0, views, taller);
    place(SSYear1, {0, 480, 5685, 6060}, 0, 0, views, taller);
    place(SSDay1, {0, 480, 5730, 6210}, 0, 0, views, taller);
    place(Line1, {5850, 480, 60, 6150}, views, 0, 0, taller);
    place(Label2, {6120, 480, 1290, 285}, views, 0, 0, 0);
    place(Label1, {6840, 480, 1920, 255}, views, 0, 0, 0);
    place(Text1, {6120, 720, 2715, 3555}, views, 0, notes, taller);
    place(Label3, {6120, 4560, 1275, 1395}, views, taller, 0, 0);
    place(Frame3D1, {7560, 4440, 1365, 1875}, views + notes, taller, 0, 0);
    place(btnExit, {6120, 5640, 1095, 615}, views, taller, 0, 0);
}

void frmCalendar::fitToScreen()
{
    const QScreen* shownOn = screen();
    if (!shownOn || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect room = shownOn->availableGeometry();
    layout()->activate();
    if (frameGeometry().width() <= room.width() && frameGeometry().height() <= room.height())
        return;
    // The menu bar, the status line and the desktop's frame (none before the window is shown).
    const QSize around = frameGeometry().size() - m_content->size();
    const QSize designed = m_content->designedSize();
    // The views keep half their width and the notes box two lines.
    const int notesDesigned = Text1->height() - (m_content->height() - designed.height());
    const int notesCanGive = qMax(0, notesDesigned - 2 * Text1->fontMetrics().lineSpacing());
    const QSize least(qMax(designed.width() / 2, room.width() - around.width()),
                      qMax(designed.height() - notesCanGive, room.height() - around.height()));
    if (least.width() >= m_content->leastSize().width() &&
        least.height() >= m_content->leastSize().height())
        return;
    m_content->setLeastSize(least);
    layout()->activate();
    const QSize frame = frameGeometry().size() - size();
    resize(qMin(width(), room.width() - frame.width()),
           qMin(height(), room.height() - frame.height()));
    const QRect outside = frameGeometry();
    move(qBound(room.left(), outside.x(),
                qMax(room.left(), room.left() + room.width() - outside.width())),
         qBound(room.top(), outside.y(),
                qMax(room.top(), room.top() + room.height() - outside.height())));
}

void frmCalendar::connectHandlers()
{
    connect(m_tabs, &TabStrip::Click, this, &frmCalendar::Image2_Click);
    connect(btnExit, &QPushButton::clicked, this, &frmCalendar::btnExit_Click);

    connect(SSMonth1, &widgets::SSMonth::DateSelected, this,
            [this](const QString& text, int, int, int) { m_notes->monthDateSelected(text); });
    connect(SSYear1, &widgets::SSYear::DateSelected, this,
            [this](const QString& text, int, int, int) { m_notes->yearDateSelected(text); });
    connect(SSMonth1, &widgets::SSMonth::DayMouseDown, this,
            [this](int button, int shift, int x, int y) {
                m_categories->DayMouseDown(button, shift, x, y);
            });
    // The marks of a year are read when a view first shows it.
    connect(SSMonth1, &widgets::SSMonth::DateSelected, this,
            [this](const QString&, int, int, int) { m_marks->showShownYears(); });
    connect(SSYear1, &widgets::SSYear::DateSelected, this,
            [this](const QString&, int, int, int) { m_marks->showShownYears(); });
    // The lines of the month's cells are read when the month view shows other weeks, and again
    // when an appointment of a shown day is stored (undo and redo too); a stored note changes
    // only its own line.
    connect(SSMonth1, &widgets::SSMonth::DateSelected, this,
            [this](const QString&, int, int, int) { m_lines->showShownWeeks(); });
    connect(this, &frmCalendar::noteStored, this,
            [this](const QString& day, const QString& note) { m_lines->noteStored(day, note); });
    connect(this, &frmCalendar::appointmentStored, this,
            [this](const QString& day, const QString&) { m_lines->dayChanged(day); });
    connect(this, &frmCalendar::appointmentDeleted, this,
            [this](const QString& day, const QString&) { m_lines->dayChanged(day); });
    // The day view's band follows the day it names, and every change of that day's category
    // ("Mark As", undo and redo, a change stored by another program).
    connect(SSMonth1, &widgets::SSMonth::DateSelected, this,
            [this](const QString&, int, int, int) { showDayCategory(); });
    connect(SSMonth1, &widgets::SSMonth::dayStyleChanged, this, [this](QDate day) {
        if (!day.isValid() || day == SSMonth1->currentDay())
            showDayCategory();
    });
    // A month or year beyond the occurrences of the repeating events gets them.
    connect(SSMonth1, &widgets::SSMonth::DateSelected, this, [this](const QString&, int, int, int) {
        if (m_seriesReach)
            m_seriesReach->shown(SSMonth1->currentDay(), false);
    });
    connect(SSYear1, &widgets::SSYear::DateSelected, this, [this](const QString&, int, int, int) {
        if (m_seriesReach)
            m_seriesReach->shown(SSYear1->currentDay(), true);
    });
    connect(SSMonth1, &widgets::SSMonth::DayDoubleClick, this, [this] { Image2_Click(0); });
    connect(SSYear1, &widgets::SSYear::DayDoubleClick, this, [this] { Image2_Click(0); });

    connect(SSDay1, &widgets::SSDay::TaskEditBegin, this,
            [this](int task, int isExisting) { m_appointments->TaskEditBegin(task, isExisting); });
    connect(SSDay1, &widgets::SSDay::TaskEditEnd, this,
            [this](int task, int column, int cancel, int changed) {
                m_appointments->TaskEditEnd(task, column, cancel, changed);
            });
    connect(SSDay1, &widgets::SSDay::TaskDeleting, this,
            [this](int task, int reserved) { m_appointments->TaskDeleting(task, reserved); });
    connect(SSDay1, &widgets::SSDay::dayStepRequested, this, &frmCalendar::stepDay);

    connect(btnToday, &QToolButton::clicked, this, &frmCalendar::goToToday);
    auto* goToKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    goToKey->setObjectName(u"goToDateKey"_s);
    goToKey->setContext(Qt::WindowShortcut);
    connect(goToKey, &QShortcut::activated, this, &frmCalendar::showGoToDate);

    connect(Frame3D1, &MarkAsGroup::Click, this,
            [this](int k) { m_categories->Option3D1_Click(k); });

    Text1->GotFocus = [this] {
        m_notes->Text1_GotFocus();
    };
    Text1->KeyPress = [this](int& keyAscii) {
        m_notes->Text1_KeyPress(keyAscii);
    };
    Text1->LostFocus = [this] {
        m_notes->Text1_LostFocus();
    };
}

bool frmCalendar::lockFile(const QString& path)
{
    m_lock = std::make_unique<store::DatabaseLock>(path);
    const store::DatabaseLock::Outcome outcome = m_lock->tryLock();
    if (outcome == store::DatabaseLock::Outcome::LeftBehind)
        // Nobody works on the file; only the lock could not be taken over.
        return platform().MsgBox(m_lock->refusalText() + u"\n\n"_s + tr("Open it anyway?"),
                                 kMbYesNoQuestion, tr("Stale Lock"), kAnswerNo) == kAnswerYes;
    if (outcome != store::DatabaseLock::Outcome::HeldByOther)
        return true;
    // Two copies on one file would each show the other's changes only later. The user decides;
    // a plain Enter does not open it.
    return platform().MsgBox(m_lock->refusalText() + u"\n\n"_s + tr("Open it here as well?"),
                             kMbYesNoQuestion, tr("File Already Open"), kAnswerNo) == kAnswerYes;
}

void frmCalendar::Form_Load()
{
    const QString path = CurrentDatabase();
    if (!lockFile(path)) {
        m_lock.reset();
        Forms::Unload(this);
        Forms::Show(u"frmMain"_s);
        return;
    }
    try {
        bindDataSource(Data1, path, u"Master"_s, {u"Date"_s, u"Notes"_s, u"StyleSet"_s});
        bindDataSource(Data2, path, u"Appoint"_s,
                       {u"Date"_s, u"BeginTime"_s, u"EndTime"_s, u"Desc"_s, u"TagVariant"_s});
        // A file made elsewhere gets the indexes a day's rows are found by, before the first
        // paint; the program's own files have them.
        Data1.addMissingIndexes();
    } catch (const store::StoreError& error) {
        // A file that is no calendar database leaves nothing open and leads back to the database
        // window, where another file can be chosen.
        try {
            Data1.Unload();
            Data2.Unload();
        } catch (const store::StoreError&) {
        }
        platform().MsgBox(
            tr("The file %1 cannot be opened as a Quillmere database.\n\n%2 (Error #: %3)")
                .arg(path, error.text(), QString::number(error.number())),
            kMbOkStop, errorTitle());
        Forms::Unload(this);
        Forms::Show(u"frmMain"_s);
        return;
    }

    m_editHistory->open(path);
    m_search = std::make_unique<CalendarSearch>(*this, path);
    m_seriesReach = std::make_unique<SeriesReach>(*this, path, m_lock && m_lock->isHeld());
    // The options close the Edit menu, after what the search added to it.
    mnuEdit->addSeparator();
    mnuOptions = mnuEdit->addAction(tr("&Options\u2026"));
    mnuOptions->setObjectName(u"mnuOptions"_s);
    connect(mnuOptions, &QAction::triggered, this,
            [this, path] { options::frmOptions::showFor(this, path); });

    m_openingBackup->fileOpened(path);
    m_sync->fileOpened(path);
    m_reminders = new WindowReminders(*this, path);
    m_channel = new instance::DiaryChannel(this);
    connect(m_channel, &instance::DiaryChannel::comeForwardRequested, this,
            &frmCalendar::comeForward);
    m_channel->listen(path);
    // The caption names the open file.
    setWindowTitle(caption() + u" \u2014 "_s + QFileInfo(path).fileName());
    // A window the user made larger comes back so; at its designed size it is centred.
    m_placement =
        std::make_unique<WindowPlacement>(this, m_content, twips::toPixels(kDesignedSize));
    if (!m_placement->restore())
        twips::centre(this);
    fitToScreen();
    SetStyleSetColors();
    setStyleSetLetters();
    const std::array<QString, 7> headings{
        tr("S", "Sunday"),   tr("M", "Monday"), tr("T", "Tuesday"), tr("W", "Wednesday"),
        tr("T", "Thursday"), tr("F", "Friday"), tr("S", "Saturday")};
    for (int i = 1; i <= 7; ++i)
        SSYear1->DayofWeek(i).setCaption(headings[std::size_t(i - 1)]);
    SSYear1->setYearFontName(u"Small Fonts"_s);
    SSYear1->setYearFontSize(6);
    SSDay1->setCaption(QString());
    m_tabs->showPicture(TabStrip::Month);
    // The notes editor shows the note of the day the window opens on, so that what is typed
    // there is added to that note, never written over it.
    m_notes->showDay(SSMonth1->CurrentDate());
    // The categories, marks and counts are read before the window is first shown: on a display
    // that paints a window before activating it, the first frame is already coloured. The
    // activation that follows finds nothing new to read.
    Form_Activate();
}

void frmCalendar::SetStyleSetColors()
{
    for (std::size_t k = 1; k < kCategories.size(); ++k)
        SSMonth1->StyleSets()(kCategories[k].nameText()).setBackColor(kCategories[k].colour());
    for (std::size_t k = 1; k < kCategories.size(); ++k)
        SSYear1->StyleSets()(kCategories[k].nameText()).setBackColor(kCategories[k].colour());
}

void frmCalendar::setStyleSetLetters()
{
    for (std::size_t k = 1; k < kCategories.size(); ++k) {
        SSMonth1->StyleSets()(kCategories[k].nameText()).setLetter(kCategories[k].letterText());
        SSYear1->StyleSets()(kCategories[k].nameText()).setLetter(kCategories[k].letterText());
    }
}

void frmCalendar::goToDay(QDate day)
{
    if (!day.isValid())
        return;
    day = qBound(datetext::firstDay(), day, datetext::lastDay());
    if (isDayTab()) {
        m_appointments->moveToDay(day);
    } else if (isYearTab()) {
        SSYear1->setCurrentDate(datetext::dayText(day));
    } else {
        SSMonth1->setCurrentDate(datetext::dayText(day));
    }
}

void frmCalendar::goToToday()
{
    goToDay(platform().today());
}

void frmCalendar::showGoToDate()
{
    if (m_unloaded)
        return;
    const QDate shown = isYearTab() ? SSYear1->currentDay() : SSMonth1->currentDay();
    auto* dialog = new frmGoToDate(shown, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &frmGoToDate::dateChosen, this, &frmCalendar::goToDay);
    dialog->open();
}

void frmCalendar::stepDay(int days)
{
    if (!isDayTab())
        return;
    const std::optional<QDate> shown = datetext::parseDay(SSMonth1->CurrentDate());
    if (shown)
        m_appointments->moveToDay(shown->addDays(days));
}

void frmCalendar::showDayCategory()
{
    const QString style = SSMonth1->Day(SSMonth1->CurrentDate()).Styleset();
    const Category* category = categoryNamed(style);
    const std::optional<QColor> colour = SSMonth1->StyleSets().colourOf(style);
    SSDay1->setCategory(category && colour ? category->caption() : QString(),
                        category ? colour : std::nullopt);
}

void frmCalendar::comeForward()
{
    if (m_unloaded)
        return;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void frmCalendar::Form_Activate()
{
    // The pass opens the notes data source again when a failure left it closed.
    if (m_unloaded || Data1.DatabaseName.isEmpty())
        return;
    m_categories->Activate();
    m_counts->refresh();
}

store::Recordset& frmCalendar::masterRows()
{
    if (!Data1.hasRecordset()) {
        Data1.RecordSource = u"Master"_s;
        Data1.Refresh();
    }
    return Data1.recordset();
}

bool frmCalendar::Form_StorePending()
{
    if (m_unloaded)
        return true;
    if (m_placement)
        m_placement->remember();
    // The appointment being typed is stored as its Enter would store it.
    SSDay1->commitOpenEdit();
    return m_notes->storePendingNote(DayNotes::Leaving::Yes);
}

void frmCalendar::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // An appointment being typed is stored when the user turns to another window: it must not
    // depend on the user coming back.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !m_unloaded)
        SSDay1->commitOpenEdit();
    // The desktop's frame is known once the window is shown and the desktop has framed it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        fitToScreen();
}

void frmCalendar::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    fitToScreen();
}

void frmCalendar::Form_Unload()
{
    Form_StorePending();
    // What was stored goes to the calendar server before the window lets the file go.
    m_sync->windowClosing();
    m_unloaded = true;
    m_seriesReach.reset();
    if (m_reminders)
        m_reminders->stop();
    m_editHistory->close();
    // The editor's focus handlers have nothing to act on once the data sources are closed.
    Text1->GotFocus = nullptr;
    Text1->KeyPress = nullptr;
    Text1->LostFocus = nullptr;
    for (store::DataSource* source : {&Data1, &Data2}) {
        try {
            source->Unload();
        } catch (const store::StoreError& error) {
            reportStoreError(tr("The last change could not be stored."), error);
        }
    }
    if (m_channel)
        m_channel->stop();
    m_lock.reset();
}

void frmCalendar::emptyDayView()
{
    SSDay1->Tasks().RemoveAll();
    SSDay1->setResetView(-1);
    SSDay1->hide();
}

void frmCalendar::Image2_Click(int index)
{
    // Whatever the user was typing is stored before the views change; the notes editor keeps its
    // day and its text when the tab lands on the same day.
    if (index == TabStrip::Month || index == TabStrip::Year ||
        (index == TabStrip::Day && !isDayTab())) {
        SSDay1->commitOpenEdit();
        m_notes->storePendingNote();
    }
    switch (index) {
    case TabStrip::Day:
        m_appointments->enterDayTab();
        break;
    case TabStrip::Month: {
        const QString yearDate = SSYear1->CurrentDate();
        if (yearDate != SSMonth1->CurrentDate())
            SSMonth1->setCurrentDate(yearDate);
        Label3->show();
        m_tabs->showPicture(TabStrip::Month);
        // The new view takes the focus before the others go, so that it does not pass through
        // another control on the way.
        SSMonth1->show();
        SSMonth1->setFocus();
        emptyDayView();
        SSYear1->hide();
        Frame3D1->show();
        break;
    }
    case TabStrip::Year: {
        Label3->hide();
        if (isMonthTab()) {
            const QString monthDate = SSMonth1->CurrentDate();
            if (SSYear1->CurrentDate() != monthDate)
                SSYear1->setCurrentDate(monthDate);
        }
        m_tabs->showPicture(TabStrip::Year);
        SSYear1->show();
        SSYear1->setFocus();
        emptyDayView();
        SSMonth1->hide();
        Frame3D1->show();
        break;
    }
    default:
        break;
    }
}

bool frmCalendar::isTrue(const QVariant& truth)
{
    return truth.isValid() && !truth.isNull() && truth.toInt() != 0;
}

void frmCalendar::btnExit_Click()
{
    Forms::Unload(this);
    Forms::Show(u"frmMain"_s);
}

} // namespace qm::calendar
