// SPDX-License-Identifier: GPL-3.0-or-later
// The pages painted into images: the categories' colours, and what still tells them apart once
// the colour is gone (grey-scale printing).
#include "common/Category.h"
#include "printing/CategoryLook.h"
#include "printing/PrintDocument.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace qm::printing;

namespace
{

constexpr int kDpi = 100;

// A sheet of A4 at kDpi, upright or across.
QImage sheet(bool across)
{
    const QSize a4(827, 1169);
    QImage image(across ? a4.transposed() : a4, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kDpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

QImage rendered(const PrintDocument& document, bool across)
{
    QImage image = sheet(across);
    QPainter painter(&image);
    document.render(painter, image.rect(), 0);
    return image;
}

// The pages of a request with one day of each category given.
PrintDocument documentOf(const PageRequest& request, const QList<std::pair<QDate, int>>& days)
{
    DiaryExcerpt excerpt;
    excerpt.request = request;
    excerpt.fileName = u"DIARY.mdb"_s;
    for (const auto& [day, category] : days)
        excerpt.days.insert(day, PrintedDay{category, false, {}, 0});
    return PrintDocument(excerpt);
}

// The share of a cell's pixels that have exactly this colour.
double shareOf(const QImage& image, const QRect& cell, QColor colour)
{
    int matching = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x)
            matching += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    }
    return double(matching) / double(cell.width() * cell.height());
}

TEST(PageImage, DaysShowTheirCategoriesColours)
{
    const QList<std::pair<QDate, int>> days{{QDate(1996, 3, 5), 1},
                                            {QDate(1996, 3, 12), 2},
                                            {QDate(1996, 3, 20), 3},
                                            {QDate(1996, 3, 28), 4}};
    for (const bool year : {false, true}) {
        SCOPED_TRACE(year ? "year" : "month");
        const PrintDocument document = documentOf(
            year ? PageRequest::year(1996) : PageRequest::month(QDate(1996, 3, 1)), days);
        const QImage image = rendered(document, !year);
        for (const auto& [day, index] : days) {
            const QRect cell = document.dayRect(image, image.rect(), day).toAlignedRect();
            ASSERT_FALSE(cell.isEmpty());
            const qm::Category& category = qm::kCategories[std::size_t(index)];
            EXPECT_GT(shareOf(image, cell, CategoryLook::tint(category)), 0.4)
                << category.name << " on " << day.toString(Qt::ISODate).toStdString();
        }
        const QRect plain =
            document.dayRect(image, image.rect(), QDate(1996, 3, 6)).toAlignedRect();
        for (std::size_t k = 1; k < qm::kCategories.size(); ++k)
            EXPECT_EQ(shareOf(image, plain, CategoryLook::tint(qm::kCategories[k])), 0.0);
    }
}

TEST(PageImage, CategoriesStayApartInGrey)
{
    // The same day in each category, on pages otherwise alike, turned grey as a grey-scale
    // printer turns it. The tints alone end up less than 40 grey levels apart (the red's and the
    // magenta's nearly alike), so the pixels that differ by more are the border's and the
    // letter's.
    const QDate day(1996, 3, 13);
    QList<QImage> cells;
    for (std::size_t k = 1; k < qm::kCategories.size(); ++k) {
        const PrintDocument document = documentOf(PageRequest::month(day), {{day, int(k)}});
        const QImage image = rendered(document, true);
        const QRect cell = document.dayRect(image, image.rect(), day).toAlignedRect();
        cells.append(image.copy(cell).convertToFormat(QImage::Format_Grayscale8));
    }
    for (int a = 0; a < cells.size(); ++a) {
        for (int b = a + 1; b < cells.size(); ++b) {
            int differing = 0;
            for (int y = 0; y < cells[a].height(); ++y) {
                for (int x = 0; x < cells[a].width(); ++x)
                    differing +=
                        qAbs(qGray(cells[a].pixel(x, y)) - qGray(cells[b].pixel(x, y))) > 40;
            }
            EXPECT_GT(differing, cells[a].width() * cells[a].height() / 100)
                << qm::kCategories[std::size_t(a + 1)].name << " and "
                << qm::kCategories[std::size_t(b + 1)].name << " look alike in grey";
        }
    }
}

} // namespace
