#include "calendar/frmCalendar.h"

#include "calendar/DataSourceBinding.h"
#include "calendar/DayCategories.h"
#include "calendar/DayNotes.h"
#include "calendar/ErrorReport.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/NotesEditor.h"
#include "calendar/TabArea.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Category.h"
#include "common/CurrentDatabase.h"
#include "common/Platform.h"
#include "common/Twips.h"
#include "dayview/DayAppointments.h"
#include "store/DatabaseLock.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

constexpr int kUnloadAction = 11;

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

    m_notes = std::make_unique<DayNotes>(*this);
    m_categories = std::make_unique<DayCategories>(*this);
    m_appointments = std::make_unique<dayview::DayAppointments>(
        dayview::DayViewParts{*SSMonth1, *SSYear1, *SSDay1, Data2, SelectedDate, NewTask, *Frame3D1,
                              *Label3, [this] { return isDayTab(); },
                              [this] { return isMonthTab(); }, [this] { return isYearTab(); },
                              [this] {
                                  m_tabs->showPicture(TabStrip::Day);
                              }});
    connectHandlers();
}

frmCalendar::~frmCalendar() = default;

void frmCalendar::buildLayout()
{
    setWindowTitle(u"Quillmere - 32-Bit Personal Information Manager"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips::toPixels(QSize(9060, 6795)));
    setWindowIcon(drawWindowIcon());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setFont(sansSerif(true));

    m_tabs = new TabStrip(this);

    SSMonth1 = new widgets::SSMonth(this);
    SSMonth1->setObjectName(u"SSMonth1"_s);
    twips::place(SSMonth1, 0, 480, 5655, 6180);
    SSYear1 = new widgets::SSYear(this);
    SSYear1->setObjectName(u"SSYear1"_s);
    twips::place(SSYear1, 0, 480, 5685, 6060);
    SSYear1->hide();
    SSDay1 = new widgets::SSDay(this);
    SSDay1->setObjectName(u"SSDay1"_s);
    twips::place(SSDay1, 0, 480, 5730, 6210);
    SSDay1->hide();

    Line1 = new QFrame(this);
    Line1->setObjectName(u"Line1"_s);
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Sunken);
    twips::place(Line1, 5850, 480, 60, 6150);

    Label2 = hintLabel(u"Label2"_s, u"Notes:"_s, this);
    twips::place(Label2, 6120, 480, 1290, 285);
    Label1 = hintLabel(u"Label1"_s, u"Press ENTER to update."_s, this);
    twips::place(Label1, 6840, 480, 1920, 255);

    Text1 = new NotesEditor(this);
    Text1->setFont(sansSerif(false));
    QPalette textPal = Text1->palette();
    textPal.setColor(QPalette::Base, Qt::white);
    Text1->setPalette(textPal);
    twips::place(Text1, 6120, 720, 2715, 3555);

    Label3 = hintLabel(
        u"Label3"_s,
        u"Hold down the <Ctrl> Key and check on days to select more than one at a time."_s, this);
    Label3->setTextFormat(Qt::PlainText);
    twips::place(Label3, 6120, 4560, 1275, 1395);

    Frame3D1 = new MarkAsGroup(this);
    twips::place(Frame3D1, 7560, 4440, 1365, 1875);

    btnExit = new QPushButton(u"&Exit"_s, this);
    btnExit->setObjectName(u"btnExit"_s);
    twips::place(btnExit, 6120, 5640, 1095, 615);

    // The tab areas lie over the tab strip and the views.
    for (TabArea* area : m_tabs->Image2)
        area->raise();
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
    if (m_lock->tryLock() != store::DatabaseLock::Outcome::HeldByOther)
        return true;
    // Two copies on one file would each show the other's changes only later. The user decides;
    // a plain Enter does not open it.
    return platform().MsgBox(
               u"The file %1 is already open in another copy of Quillmere (%2).\n\nOpen it here "
               u"as well?"_s.arg(QDir::toNativeSeparators(path), m_lock->holder()),
               kMbYesNoStop, u"File Already Open"_s, kAnswerNo) == kAnswerYes;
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
            u"The file %1 cannot be opened as a Quillmere database.\n\n%2 (Error #: %3)"_s.arg(
                path, error.text(), QString::number(error.number())),
            kMbOkStop, errorTitle());
        Forms::Unload(this);
        Forms::Show(u"frmMain"_s);
        return;
    }

    twips::centre(this);
    SetStyleSetColors();
    const std::array<const char16_t*, 7> headings{u"S", u"M", u"T", u"W", u"T", u"F", u"S"};
    for (int i = 1; i <= 7; ++i)
        SSYear1->DayofWeek(i).setCaption(QString::fromUtf16(headings[std::size_t(i - 1)]));
    SSYear1->setYearFontName(u"Small Fonts"_s);
    SSYear1->setYearFontSize(6);
    SSDay1->setCaption(QString());
    m_tabs->showPicture(TabStrip::Month);
    // The notes editor shows the note of the day the window opens on, so that what is typed
    // there is added to that note, never written over it.
    m_notes->showDay(SSMonth1->CurrentDate());
}

void frmCalendar::SetStyleSetColors()
{
    for (std::size_t k = 1; k < kCategories.size(); ++k)
        SSMonth1->StyleSets()(kCategories[k].nameText()).setBackColor(kCategories[k].colour());
    for (std::size_t k = 1; k < kCategories.size(); ++k)
        SSYear1->StyleSets()(kCategories[k].nameText()).setBackColor(kCategories[k].colour());
}

void frmCalendar::Form_Activate()
{
    // The pass opens the notes data source again when a failure left it closed.
    if (m_unloaded || Data1.DatabaseName.isEmpty())
        return;
    m_categories->Activate();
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
}

void frmCalendar::Form_Unload()
{
    Form_StorePending();
    m_unloaded = true;
    // The editor's focus handlers have nothing to act on once the data sources are closed.
    Text1->GotFocus = nullptr;
    Text1->KeyPress = nullptr;
    Text1->LostFocus = nullptr;
    for (store::DataSource* source : {&Data1, &Data2}) {
        try {
            source->Unload();
        } catch (const store::StoreError& error) {
            reportStoreError(u"The last change could not be stored."_s, error);
        }
    }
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
        emptyDayView();
        SSYear1->hide();
        Frame3D1->show();
        SSMonth1->show();
        SSMonth1->setFocus();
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
        emptyDayView();
        SSMonth1->hide();
        Frame3D1->show();
        SSYear1->show();
        SSYear1->setFocus();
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
