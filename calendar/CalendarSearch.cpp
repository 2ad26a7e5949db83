// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/CalendarSearch.h"

#include "calendar/ContentArea.h"
#include "calendar/ReadablePlaceholder.h"
#include "calendar/SearchPanel.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/DateText.h"
#include "exchange/KeptDetails.h"
#include "search/DiaryIndex.h"
#include "search/IndexBuilder.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

constexpr int kFieldWidth = 220;

// A key in the one form the program stores keys in, so that a key is found whatever form it was
// read in.
QString sameKey(const QString& key)
{
    return datetext::canonical(key).value_or(key);
}

} // namespace

CalendarSearch::CalendarSearch(frmCalendar& window, const QString& path)
    : w(window), m_index(std::make_unique<search::DiaryIndex>(path)), m_field(new QLineEdit),
      m_find(new QAction(tr("&Find\u2026"), &window))
{
    m_field->setObjectName(u"txtSearch"_s);
    m_field->setPlaceholderText(tr("Search notes and appointments"));
    ReadablePlaceholder::keep(m_field);
    m_field->setAccessibleName(tr("Search notes and appointments"));
    m_field->setToolTip(tr("Find a word or a \"phrase\" in every note and appointment (Ctrl+F)"));
    m_field->setClearButtonEnabled(true);
    m_field->setFixedWidth(kFieldWidth);
    // Reached by Ctrl+F or a click, so that Tab keeps to the window's own controls.
    m_field->setFocusPolicy(Qt::ClickFocus);
    // The menu bar gives its corner the size its widget asks for: a holder asks for the field's
    // width and a little room at the window's edge.
    auto* corner = new QWidget(w.menuBar);
    corner->setObjectName(u"searchCorner"_s);
    auto* cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 1, 4, 1);
    cornerLayout->addWidget(m_field);
    w.menuBar->setCornerWidget(corner, Qt::TopRightCorner);
    // Typing or Enter opens the panel before the panel itself acts on them.
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        if (!isOpen())
            open(FieldText::AsTyped);
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (!isOpen())
            open(FieldText::AsTyped);
    });

    m_find->setObjectName(u"actFind"_s);
    m_find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_find->setShortcutContext(Qt::WindowShortcut);
    w.mnuEdit->addSeparator();
    w.mnuEdit->addAction(m_find);
    connect(m_find, &QAction::triggered, this, [this] { open(); });

    m_panel = new SearchPanel(*m_index, *m_field, &w);
    m_panel->setFixedWidth(kPanelWidth);
    // The window's own type is bold; the results mark the words found in bold.
    QFont plain = w.font();
    plain.setBold(false);
    m_panel->setFont(plain);
    m_panel->layout()->setContentsMargins(6, 6, 6, 6);
    m_panel->hide();
    // The panel lies beside the content area, in the row the content area had to itself.
    auto* frame = qobject_cast<QBoxLayout*>(w.layout());
    const int at = frame->indexOf(w.contentArea());
    frame->removeWidget(w.contentArea());
    auto* row = new QHBoxLayout;
    row->setObjectName(u"contentRow"_s);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(w.contentArea(), 1);
    row->addWidget(m_panel);
    frame->insertLayout(at, row, 1);

    connect(m_panel, &SearchPanel::resultChosen, this, &CalendarSearch::goToResult);
    connect(m_panel, &SearchPanel::closeRequested, this, &CalendarSearch::close);

    connect(&w, &frmCalendar::noteStored, this,
            [this](const QString& day, const QString& note) { m_index->noteStored(day, note); });
    connect(&w, &frmCalendar::appointmentStored, this,
            [this](const QString&, const QString& key) { appointmentWritten(key); });
    connect(&w, &frmCalendar::appointmentDeleted, this,
            [this](const QString&, const QString& key) { appointmentWritten(key); });
    connect(&w, &frmCalendar::changedElsewhere, this, [this] {
        if (indexInUse())
            m_index->rebuild();
    });
}

CalendarSearch::~CalendarSearch()
{
    // The panel reads the index, which goes with this object.
    delete m_panel;
}

bool CalendarSearch::isOpen() const
{
    return m_panel->isVisibleTo(&w);
}

bool CalendarSearch::indexInUse() const
{
    return m_index->state() != search::DiaryIndex::State::Idle || m_index->isBuilding();
}

void CalendarSearch::open(FieldText text)
{
    if (!isOpen()) {
        const bool grows = !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        const int width = w.width();
        // Showing the panel may already widen the window to its least width; it ends as wide as
        // before plus the panel either way.
        m_panel->show();
        if (grows) {
            const int widest = widestOnScreen();
            if (width + kPanelWidth > widest) {
                m_widthBeforeInside = width;
                makeRoomInside(width + kPanelWidth - widest);
                w.layout()->activate();
                w.resize(qMax(width, widest), w.height());
            } else
                w.resize(width + kPanelWidth, w.height());
            keepOnScreen();
        }
    }
    m_panel->startSearch(text == FieldText::Selected);
}

void CalendarSearch::keepOnScreen()
{
    const QScreen* screen = w.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const int over = w.frameGeometry().right() - room.right();
    if (over > 0)
        w.move(qMax(room.left(), w.x() - over), w.y());
}

int CalendarSearch::widestOnScreen() const
{
    const QScreen* screen = w.screen();
    if (!screen)
        return QWIDGETSIZE_MAX;
    const int frame = w.frameGeometry().width() - w.width();
    return screen->availableGeometry().width() - frame;
}

void CalendarSearch::makeRoomInside(int overflow)
{
    ContentArea* content = w.contentArea();
    const int designed = content->leastSize().width();
    int leastViews = 0;
    for (const QWidget* view :
         std::initializer_list<const QWidget*>{w.SSMonth1, w.SSYear1, w.SSDay1})
        leastViews = qMax(leastViews, view->minimumSizeHint().width());
    const int viewsCanGive = qMax(0, w.SSMonth1->width() - leastViews);
    const int fromViews = qMin(overflow, viewsCanGive);
    const int fromPanel = qMin(overflow - fromViews, kPanelWidth - kPanelLeastWidth);
    // Beyond both, the views narrow past their least width: the window stays on the screen.
    const int fromViewsAgain = overflow - fromViews - fromPanel;
    content->setMinimumWidth(qMax(1, designed - fromViews - fromViewsAgain));
    m_panel->setFixedWidth(kPanelWidth - fromPanel);
}

void CalendarSearch::close()
{
    if (isOpen() && m_widthBeforeInside > 0) {
        // The panel gives its room back to the views, and the window its width before.
        const int before = m_widthBeforeInside;
        m_widthBeforeInside = 0;
        m_panel->hide();
        m_panel->setFixedWidth(kPanelWidth);
        w.contentArea()->setMinimumWidth(w.contentArea()->leastSize().width());
        w.layout()->activate();
        w.resize(before, w.height());
    } else if (isOpen()) {
        const bool shrinks = !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        const int width = w.width();
        m_panel->hide();
        if (shrinks) {
            // The window's least width drops only once its layout knows the panel is gone.
            w.layout()->activate();
            w.resize(width - kPanelWidth, w.height());
        }
    }
    focusShownView();
}

void CalendarSearch::focusShownView()
{
    if (w.isDayTab())
        w.SSDay1->setFocus();
    else if (w.isYearTab())
        w.SSYear1->setFocus();
    else
        w.SSMonth1->setFocus();
}

void CalendarSearch::goToResult(const QString& day, const QString& key)
{
    const std::optional<QDate> date = datetext::parseDay(day);
    if (!date)
        return;
    // The day is selected as a click on it would, which stores what was typed first.
    w.goToDay(*date);
    if (key.isEmpty()) {
        focusShownView();
        return;
    }
    if (!w.isDayTab())
        w.Image2_Click(TabStrip::Day);
    showAppointment(key);
}

void CalendarSearch::showAppointment(const QString& key)
{
    widgets::SSDay& view = *w.SSDay1;
    const QString wanted = sameKey(key);
    for (int i = 0; i < view.Tasks().Count(); ++i) {
        const QVariant tag = view.Tasks().item(i).TagVariant();
        if (tag.isNull() || sameKey(tag.toString()) != wanted)
            continue;
        view.setTimeIndex(view.IndexFromTime(view.Tasks().item(i).BeginTime()));
        view.setCurrentTask(i);
        break;
    }
    // Another program may have deleted it since: the day is shown as it is now.
    view.setFocus();
}

void CalendarSearch::appointmentWritten(const QString& key)
{
    if (!indexInUse())
        return; // the first build reads the file as it then is
    QList<search::DiaryIndex::StoredAppointment> stored;
    try {
        w.Data2.rowsWhere(u"Appoint"_s, u"TagVariant"_s, key,
                          {u"Date"_s, u"BeginTime"_s, u"Desc"_s}, [&](const store::Statement& row) {
                              stored.append({row.text(0), row.text(1), row.text(2)});
                          });
        // An appointment from another program's event is found by that event's details too.
        const QHash<QString, exchange::KeptDetails> kept =
            exchange::KeptDetails::ofAppointments(w.Data2, {sameKey(key)});
        if (!kept.isEmpty()) {
            const QString details = search::IndexBuilder::detailsText(kept.cbegin().value());
            for (search::DiaryIndex::StoredAppointment& appointment : stored)
                appointment.desc = search::IndexBuilder::appointmentText(appointment.desc, details);
        }
    } catch (const store::StoreError&) {
        // The rows cannot be read now: the index is made anew from the file.
        m_index->rebuild();
        return;
    }
    m_index->appointmentsOfKey(key, stored);
}

} // namespace qm::calendar
