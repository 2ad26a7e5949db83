// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/SearchPanel.h"

#include "calendar/SearchResultDelegate.h"
#include "common/DateText.h"
#include "search/DiaryIndex.h"
#include "search/SearchResult.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::calendar
{
namespace
{

// Day, key and kind of a result, read back to find the current row again after a new search and to
// tell which result was chosen; they lie below the delegate's own roles at UserRole + 10 and + 11.
constexpr int kDayRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;

// "Tuesday, March 5, 1996 · Note", "... · 09:30" or, for an appointment without a begin time,
// "... · Appointment".
QString headingOf(const search::SearchHit& hit)
{
    // A day that does not parse is shown as its raw text, so the heading is never left without a
    // date.
    const std::optional<QDate> day = datetext::parseDay(hit.day);
    const QString date = day ? datetext::longDate(*day) : hit.day;
    QString what;
    if (hit.kind == search::SearchHit::Kind::Note)
        what = SearchPanel::tr("Note");
    else if (hit.beginTime.isEmpty())
        what = SearchPanel::tr("Appointment");
    else
        what = hit.beginTime;
    return date + u" \u00B7 "_s + what;
}

QString countText(const search::SearchResult& result)
{
    const qsizetype n = result.hits.size();
    if (n == 0)
        return SearchPanel::tr("No results.");
    // With hasMore the list holds only part of what matched, so the count names what is shown, not
    // a total.
    if (result.hasMore)
        return SearchPanel::tr("The newest %1 results.").arg(n);
    return n == 1 ? SearchPanel::tr("1 result.") : SearchPanel::tr("%1 results.").arg(n);
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

SearchPanel::SearchPanel(search::DiaryIndex& index, QLineEdit& field, QWidget* parent)
    : QWidget(parent), m_index(index), m_field(&field), m_progress(new QProgressBar(this)),
      m_status(new QLabel(this)), m_list(new QListWidget(this)), m_typingPause(new QTimer(this))
{
    setObjectName(u"SearchPanel"_s);
    m_field->installEventFilter(this);

    m_progress->setObjectName(u"prgSearchIndex"_s);
    m_progress->setFormat(tr("Preparing the search\u2026 %p%"));
    m_progress->setAccessibleName(tr("Preparing the search"));
    // A range of 0 to 0 shows the bar as busy with no percentage until a report with a known total
    // gives it one.
    m_progress->setRange(0, 0);
    m_progress->hide();

    m_status->setObjectName(u"lblSearchStatus"_s);
    m_status->setWordWrap(true);

    m_list->setObjectName(u"lstSearchResults"_s);
    m_list->setAccessibleName(tr("Search results"));
    m_list->setItemDelegate(new SearchResultDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addWidget(m_list, 1);

    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(kTypingPauseMs);
    connect(m_typingPause, &QTimer::timeout, this, &SearchPanel::runSearch);
    // Each change of the text restarts the single-shot timer, so the search runs once,
    // kTypingPauseMs after the last key.
    connect(m_field, &QLineEdit::textChanged, m_typingPause, qOverload<>(&QTimer::start));
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // The pending search is stopped so the same text is not searched twice; the list takes the
        // focus only when something was found.
        m_typingPause->stop();
        runSearch();
        if (m_list->count() > 0) {
            m_list->setCurrentRow(0);
            m_list->setFocus();
        }
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &SearchPanel::choose);

    connect(&m_index, &search::DiaryIndex::buildProgress, this, &SearchPanel::showProgress);
    connect(&m_index, &search::DiaryIndex::ready, this, [this] { m_progress->hide(); });
    connect(&m_index, &search::DiaryIndex::buildFailed, this, [this] {
        m_progress->hide();
        // Run again so the status line shows what the index answers now that its build has ended.
        runSearch();
    });
    // A finished build or a stored write: the list follows, keeping the chosen result.
    connect(&m_index, &search::DiaryIndex::contentChanged, this, [this] {
        // While the typing pause runs, a search is already due and will show the change, so none
        // is run twice.
        if (!m_typingPause->isActive())
            runSearch();
    });
}

void SearchPanel::startSearch(bool selectText)
{
    m_index.ensureBuilt();
    m_field->setFocus(Qt::ShortcutFocusReason);
    if (selectText)
        m_field->selectAll();
}

void SearchPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_index.ensureBuilt();
    // The bar shows only while a build runs, which ensureBuilt may just have started.
    if (m_index.isBuilding())
        m_progress->show();
}

void SearchPanel::showProgress(qint64 done, qint64 total)
{
    if (total > 0) {
        m_progress->setRange(0, 1000);
        // Done is capped at total and multiplied before dividing, in qint64, so the value stays
        // within 0 to 1000: 250 done of 1000 gives 250, 1200 of 1000 gives 1000. A total of 0 or
        // less leaves the range as it was.
        m_progress->setValue(int(std::min(done, total) * 1000 / total));
    }
    // Visibility follows isBuilding, not the numbers, so a report that arrives after the build
    // ended hides the bar.
    m_progress->setVisible(m_index.isBuilding());
}

void SearchPanel::runSearch()
{
    showResult(m_index.search(m_field->text()));
}

void SearchPanel::showResult(const search::SearchResult& result)
{
    using Status = search::SearchResult::Status;

    // The result that was current stays current when it is found again.
    const QListWidgetItem* current = m_list->currentItem();
    // The current item's identity is taken before clear() deletes every item; a kind of -1 matches
    // no hit when nothing was current.
    const QString currentDay = current ? current->data(kDayRole).toString() : QString();
    const QString currentKey = current ? current->data(kKeyRole).toString() : QString();
    const int currentKind = current ? current->data(kKindRole).toInt() : -1;

    // The list is emptied for every status; only Found fills it again.
    m_list->clear();
    switch (result.status) {
    case Status::Blank:
        m_status->clear();
        return;
    case Status::NoWords:
        m_status->setText(tr("No results: type a word with letters or digits."));
        return;
    case Status::NotReady:
        m_status->setText(tr("Preparing the search; the results follow when it is ready."));
        // The results come with the index's contentChanged once it is ready.
        m_progress->show();
        return;
    case Status::Failed:
        m_status->setText(tr("The search is not available: %1").arg(result.message));
        return;
    case Status::Found:
        break;
    }
    m_status->setText(countText(result));
    for (const search::SearchHit& hit : result.hits) {
        auto* item = new QListWidgetItem(m_list);
        const QString heading = headingOf(hit);
        item->setData(Qt::DisplayRole, heading + u": "_s + hit.snippet.text());
        item->setData(SearchResultDelegate::kHeadingRole, heading);
        item->setData(SearchResultDelegate::kSnippetRole, QVariant::fromValue(hit.snippet));
        item->setData(kDayRole, hit.day);
        item->setData(kKeyRole, hit.key);
        item->setData(kKindRole, int(hit.kind));
        // A row becomes current only when day, key and kind all match; otherwise no row is current
        // after the search.
        if (hit.day == currentDay && hit.key == currentKey && int(hit.kind) == currentKind)
            m_list->setCurrentItem(item);
    }
}

void SearchPanel::choose(const QListWidgetItem* item)
{
    // Enter on a list with no current row raises nothing.
    if (!item)
        return;
    Q_EMIT resultChosen(item->data(kDayRole).toString(), item->data(kKeyRole).toString());
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Down leaves the field only when there is a result to go to; a row that was current stays
    // current, otherwise the first becomes so.
    if (watched == m_field && key->key() == Qt::Key_Down && m_list->isVisible() &&
        m_list->count() > 0) {
        if (!m_list->currentItem())
            m_list->setCurrentRow(0);
        m_list->setFocus();
        return true;
    }
    // Only Enter without modifiers chooses; with a modifier the key goes on to the list.
    if (watched == m_list && isEnter(key) && key->modifiers() == Qt::NoModifier) {
        choose(m_list->currentItem());
        return true;
    }
    // Esc is taken here, so neither the field nor the list also acts on it.
    if ((watched == m_field || watched == m_list) && key->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm::calendar
