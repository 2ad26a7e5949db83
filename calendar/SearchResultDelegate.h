// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace qm::calendar
{

// Draws one search result in two lines: the day and what was found there ("Note" or the
// appointment's time), then the snippet with the words that matched in bold. The snippet is
// drawn as plain text runs, so nothing in the user's text is ever read as markup.
//
// The item's data: Qt::DisplayRole holds the whole result as one plain line (for screen readers
// and copying), kHeadingRole the first line, kSnippetRole the search::MarkedText.
class SearchResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeadingRole = Qt::UserRole + 10;
    static constexpr int kSnippetRole = Qt::UserRole + 11;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace qm::calendar
