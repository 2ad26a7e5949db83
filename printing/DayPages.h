// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/DiaryExcerpt.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace qm::printing
{

class PageCanvas;
class WrappedText;

// The pages of a day: its long date, its category, its note and its appointments in the order of
// the day (begin–end, text). A note fills fifty pages at most; a longer one ends in a line that
// says how many characters were not printed. The text flows on over as many pages as it needs, line
// by line; a heading never stays alone at the foot of a page, and each page after the first begins
// with the day's date.
class DayPages
{
public:
    // area: the part of each page in units (see PageCanvas) above the page's foot; device: where
    // the text is measured.
    DayPages(const DiaryExcerpt& excerpt, QPaintDevice* device, const QRectF& area);
    ~DayPages();
    DayPages(const DayPages&) = delete;
    DayPages& operator=(const DayPages&) = delete;

    int pageCount() const { return int(m_pages.size()); }
    // page: 0 for the first.
    void paint(const PageCanvas& canvas, int page) const;

    // "09:00–10:30", "09:00", or empty for an appointment without a begin time.
    static QString timesText(const PrintedAppointment& appointment);

private:
    struct Block {
        qreal height = 0;
        bool keepWithNext = false;
        bool space = false; // left out at the top of a page
        std::function<void(QPainter&, QPointF)> paint;
    };
    struct Page {
        int first = 0;
        int end = 0;
    };

    void addTitle();
    void addCategory();
    void addNote();
    void addAppointments();
    void addHeading(const QString& text);
    void addSpace(qreal points);
    void addRemark(const QString& text);
    // The first count lines of a text (all of them when count is negative).
    void addLines(const std::shared_ptr<WrappedText>& text, qreal indent,
                  const std::function<void(QPainter&, QPointF)>& firstLineExtra = {},
                  int count = -1);
    void paginate();
    qreal runningHeadHeight() const;

    const DiaryExcerpt& m_excerpt;
    QPaintDevice* m_device;
    QRectF m_area;
    std::vector<Block> m_blocks;
    std::vector<Page> m_pages;
    std::vector<std::shared_ptr<WrappedText>> m_texts;
};

} // namespace qm::printing
