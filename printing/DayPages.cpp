// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/DayPages.h"

#include "common/Category.h"
#include "common/DateText.h"
#include "printing/CategoryLook.h"
#include "printing/PageCanvas.h"
#include "printing/WrappedText.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace qm::printing
{
namespace
{

// The sizes below are in points; kUnit turns points into the page's units.
constexpr qreal kUnit = PageCanvas::kPoint;
constexpr qreal kTitlePoints = 18;
constexpr qreal kHeadingPoints = 12;
constexpr qreal kTextPoints = 10.5;
constexpr qreal kRunningHeadPoints = 9;
// The pages a day's note fills at most.
constexpr int kMostNotePages = 50;

} // namespace

// Blocks are appended in the order they print, and paginate must run last because it splits the
// finished list. m_excerpt is a reference, so the excerpt must outlive this object.
DayPages::DayPages(const DiaryExcerpt& excerpt, QPaintDevice* device, const QRectF& area)
    : m_excerpt(excerpt), m_device(device), m_area(area)
{
    addTitle();
    addCategory();
    addSpace(10);
    addNote();
    addSpace(14);
    addAppointments();
    paginate();
}

DayPages::~DayPages() = default;

// A begin with no end gives the begin alone. An end with no begin gives an empty text.
QString DayPages::timesText(const PrintedAppointment& appointment)
{
    if (!appointment.begin.isValid())
        return {};
    QString text = datetext::timeText(appointment.begin);
    if (appointment.end.isValid())
        text += QChar(0x2013) + datetext::timeText(appointment.end);
    return text;
}

void DayPages::addTitle()
{
    const QFont font = PageCanvas::font(kTitlePoints, true);
    const QFontMetricsF fm(font, m_device);
    const QString title = m_excerpt.request.title();
    const QRectF area = m_area;
    // The lambda copies the font, the metrics, the title and the area, so painting later does not
    // depend on this method's locals. The block is one and a half lines high.
    m_blocks.push_back({fm.height() * 1.5, false, false, [=](QPainter& painter, QPointF at) {
                            painter.setFont(font);
                            painter.drawText(QRectF(at, QSizeF(area.width(), fm.height())),
                                             Qt::AlignLeft | Qt::AlignVCenter,
                                             fm.elidedText(title, Qt::ElideRight, area.width()));
                        }});
}

void DayPages::addCategory()
{
    // dayAt returns a default PrintedDay for a day that is not in the excerpt.
    const PrintedDay day = m_excerpt.dayAt(m_excerpt.request.first);
    const QFont font = PageCanvas::font(kTextPoints);
    const QFontMetricsF fm(font, m_device);
    const qreal height = fm.height() * 1.6;
    if (day.category <= 0) {
        m_blocks.push_back({height, false, false, [=](QPainter& painter, QPointF at) {
                                painter.setFont(font);
                                painter.drawText(
                                    QRectF(at, QSizeF(fm.height() * 30, height)),
                                    Qt::AlignLeft | Qt::AlignVCenter,
                                    QCoreApplication::translate("Printing", "No category"));
                            }});
        return;
    }
    const Category& category = kCategories[std::size_t(day.category)];
    m_blocks.push_back(
        {height, false, false, [=, &category](QPainter& painter, QPointF at) {
             // The swatch is 1.6 times as wide as it is high, like the legend's.
             const QRectF swatch(at, QSizeF(height * 1.6, height));
             CategoryLook::paintSwatch(painter, swatch, category,
                                       PageCanvas::font(kTextPoints * 0.7, true));
             painter.setFont(font);
             painter.setPen(Qt::black);
             painter.drawText(
                 QRectF(swatch.right() + fm.height() * 0.5, at.y(), fm.height() * 30, height),
                 Qt::AlignLeft | Qt::AlignVCenter,
                 QCoreApplication::translate("Printing", "Category: %1").arg(category.caption()));
         }});
}

void DayPages::addNote()
{
    addHeading(QCoreApplication::translate("Printing", "Note"));
    const PrintedDay day = m_excerpt.dayAt(m_excerpt.request.first);
    if (!day.hasNote) {
        addRemark(QCoreApplication::translate("Printing", "No note."));
        return;
    }
    // addLines keeps this shared pointer in m_texts, so the raw pointer its line blocks capture
    // stays valid.
    auto text = std::make_shared<WrappedText>(day.note, PageCanvas::font(kTextPoints),
                                              m_area.width(), m_device);
    // A note fills some fifty pages at most, whatever it holds; what is left is counted.
    const qreal lineRoom = m_area.height() - runningHeadHeight();
    // qMax keeps at least one line a page even when one line is taller than the room.
    const int linesPerPage = qMax(1, int(lineRoom / text->lineHeight()));
    const int shown = qMin(text->lineCount(), kMostNotePages * linesPerPage);
    addLines(text, 0, {}, shown);
    // printedEnd is the position in the note just past the last shown line; 0 when no line is
    // shown.
    const qsizetype printedEnd = shown > 0 ? text->endOfLine(shown - 1) : 0;
    // Counting in code points makes a surrogate pair count as one character.
    const qint64 printed =
        QStringView(day.note).first(qMin(printedEnd, day.note.size())).toUcs4().size();
    // The note may be only the beginning that was read, so the larger of the stored length and the
    // note's own length is the whole. For example, 200000 stored and 150000 printed leaves 50000.
    const qint64 left = qMax(day.noteLength, qint64(day.note.toUcs4().size())) - printed;
    if (left > 0)
        addRemark(QCoreApplication::translate(
                      "Printing", "The note continues: %L1 more characters are not printed.")
                      .arg(left));
}

void DayPages::addAppointments()
{
    addHeading(u"Appointments"_s);
    if (m_excerpt.appointments.isEmpty()) {
        addRemark(QCoreApplication::translate("Printing", "No appointments."));
        return;
    }
    const QFont font = PageCanvas::font(kTextPoints);
    const QFont timeFont = PageCanvas::font(kTextPoints, true);
    const QFontMetricsF timeMetrics(timeFont, m_device);
    // The time column fits the widest fixed form "00:00–00:00" in bold plus a 12-point gap. The
    // text wraps in the width that is left, never less than 1.
    const qreal column =
        timeMetrics.horizontalAdvance(u"00:00"_s + QChar(0x2013) + u"00:00"_s) + 12 * kUnit;
    for (const PrintedAppointment& appointment : m_excerpt.appointments) {
        const QString times = timesText(appointment);
        auto text = std::make_shared<WrappedText>(
            appointment.text.isEmpty() ? QCoreApplication::translate("Printing", "(no text)")
                                       : appointment.text,
            font, qMax(m_area.width() - column, 1.0), m_device);
        // The times are drawn only beside the first line of the appointment's text, on that line's
        // baseline.
        addLines(text, column, [=](QPainter& painter, QPointF at) {
            painter.setFont(timeFont);
            painter.drawText(QPointF(at.x(), at.y() + timeMetrics.ascent()), times);
        });
        addSpace(3);
    }
}

void DayPages::addHeading(const QString& text)
{
    const QFont font = PageCanvas::font(kHeadingPoints, true);
    const QFontMetricsF fm(font, m_device);
    const qreal width = m_area.width();
    // The heading's keepWithNext flag makes paginate reserve room for the block after it too. The
    // rule is drawn at 1.15 line heights, inside the block's 1.5.
    m_blocks.push_back({fm.height() * 1.5, true, false, [=](QPainter& painter, QPointF at) {
                            painter.setFont(font);
                            painter.drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
                            const qreal rule = at.y() + fm.height() * 1.15;
                            painter.save();
                            painter.setPen(QPen(QColor(120, 120, 120), 0.6 * kUnit));
                            painter.drawLine(QPointF(at.x(), rule), QPointF(at.x() + width, rule));
                            painter.restore();
                        }});
}

void DayPages::addSpace(qreal points)
{
    // A space has no paint function; its height is the given points turned into units.
    m_blocks.push_back({points * kUnit, false, true, {}});
}

void DayPages::addRemark(const QString& text)
{
    const QFont font = PageCanvas::font(kTextPoints, false, true);
    const QFontMetricsF fm(font, m_device);
    m_blocks.push_back({fm.height() * 1.2, false, false, [=](QPainter& painter, QPointF at) {
                            painter.save();
                            painter.setFont(font);
                            painter.setPen(QColor(90, 90, 90));
                            painter.drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
                            painter.restore();
                        }});
}

void DayPages::addLines(const std::shared_ptr<WrappedText>& text, qreal indent,
                        const std::function<void(QPainter&, QPointF)>& firstLineExtra, int count)
{
    // Holding the shared pointer here keeps the text alive for as long as the line blocks use the
    // raw pointer.
    m_texts.push_back(text);
    const WrappedText* lines = text.get();
    // A negative count means every line; a count above lineCount is clamped to it.
    const int shown = count < 0 ? lines->lineCount() : qMin(count, lines->lineCount());
    for (int i = 0; i < shown; ++i) {
        const bool first = i == 0;
        // Each line is its own block, so a page can break between any two lines. The lambda
        // captures i and first by value.
        m_blocks.push_back({lines->lineHeight(), false, false, [=](QPainter& painter, QPointF at) {
                                if (first && firstLineExtra)
                                    firstLineExtra(painter, at);
                                lines->drawLine(painter, i, QPointF(at.x() + indent, at.y()));
                            }});
    }
}

qreal DayPages::runningHeadHeight() const
{
    const QFontMetricsF fm(PageCanvas::font(kRunningHeadPoints, true), m_device);
    // This is the room reserved at the top of every page after the first: 2.2 lines of the running
    // head's font.
    return fm.height() * 2.2;
}

void DayPages::paginate()
{
    const qreal firstTop = m_area.top();
    const qreal laterTop = m_area.top() + runningHeadHeight();
    Page page;
    qreal y = firstTop;
    const int count = int(m_blocks.size());
    for (int i = 0; i < count; ++i) {
        const Block& block = m_blocks[std::size_t(i)];
        const bool pageEmpty = page.end == page.first;
        // A space at the top of a later page is dropped by moving the page's range past it. On the
        // first page, where m_pages is still empty, the space is kept.
        if (block.space && pageEmpty && !m_pages.empty()) {
            page.first = page.end = i + 1;
            continue;
        }
        qreal needed = block.height;
        // Adding the next block's height sends a heading to a new page when the line after it
        // would not fit there. The last block has no next block, so only its own height counts.
        if (block.keepWithNext && i + 1 < count)
            needed += m_blocks[std::size_t(i + 1)].height;
        // A page breaks only when it already holds something, so a block taller than the area
        // still goes on a page of its own. Example: at y 700 with the bottom at 720, a 20-high
        // heading plus a 14-high line needs 734, so a new page begins.
        if (!pageEmpty && y + needed > m_area.bottom()) {
            m_pages.push_back(page);
            page = Page{i, i};
            y = laterTop;
            // A space that would open a new page is dropped the same way.
            if (block.space) {
                page.first = page.end = i + 1;
                continue;
            }
        }
        y += block.height;
        page.end = i + 1;
    }
    // The last page is always pushed, so pageCount is at least 1.
    m_pages.push_back(page);
}

void DayPages::paint(const PageCanvas& canvas, int pageIndex) const
{
    // A page index out of range paints nothing.
    if (pageIndex < 0 || pageIndex >= pageCount())
        return;
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setPen(Qt::black);
    qreal y = m_area.top();
    // Every page after the first begins with the running head, which matches laterTop in paginate.
    if (pageIndex > 0) {
        const QFont font = PageCanvas::font(kRunningHeadPoints, true);
        const QFontMetricsF fm = canvas.metrics(font);
        painter.setFont(font);
        painter.drawText(QPointF(m_area.left(), y + fm.ascent()),
                         fm.elidedText(m_excerpt.request.title() + u" (continued)"_s,
                                       Qt::ElideRight, m_area.width()));
        y += runningHeadHeight();
    }
    const Page& page = m_pages[std::size_t(pageIndex)];
    for (int i = page.first; i < page.end; ++i) {
        const Block& block = m_blocks[std::size_t(i)];
        // A space paints nothing but still moves y down by its height.
        if (block.paint) {
            // Each block is wrapped in save and restore so that its font and pen do not carry over
            // to the next block.
            painter.save();
            block.paint(painter, QPointF(m_area.left(), y));
            painter.restore();
        }
        y += block.height;
    }
    painter.restore();
}

} // namespace qm::printing
