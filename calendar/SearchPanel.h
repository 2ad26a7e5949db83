// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QTimer;

namespace qm::search
{
class DiaryIndex;
struct SearchResult;
} // namespace qm::search

namespace qm::calendar
{

// The search panel: the list of what was found in every note and appointment for the words or
// "phrase" typed into a search field (lstSearchResults, newest day first), a progress bar
// (prgSearchIndex) while the index is being prepared, and a line (lblSearchStatus) that says how
// many results there are or why there are none. The field is the window's (txtSearch), placed
// wherever the window shows it; the panel reads it and listens to its keys.
//
// The list follows the field as the user types, a moment after the last key; Enter in the field
// searches at once and moves to the first result, Down moves to the list. Enter on a result, or
// a double-click, raises resultChosen; Esc in the field or the list raises closeRequested. The
// panel only reads the index; whoever stores the writes keeps it current.
class SearchPanel : public QWidget
{
    Q_OBJECT
public:
    // The pause after the last key before the list follows the field.
    static constexpr int kTypingPauseMs = 200;

    SearchPanel(search::DiaryIndex& index, QLineEdit& field, QWidget* parent = nullptr);

    // Ctrl+F: the field takes the focus, with its text selected when asked, and the index is
    // prepared if it is not yet.
    void startSearch(bool selectText = true);

Q_SIGNALS:
    // A result was chosen: its day ("yyyy-MM-dd") and, for an appointment, its key
    // ("yyyy-MM-dd HH:mm:ss"); the key is empty for a day's note.
    void resultChosen(const QString& day, const QString& key);
    // Esc in the field or the list: the user is done searching.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void runSearch();
    void showResult(const search::SearchResult& result);
    void showProgress(qint64 done, qint64 total);
    void choose(const QListWidgetItem* item);

    search::DiaryIndex& m_index;
    QLineEdit* m_field; // the window's
    QProgressBar* m_progress;
    QLabel* m_status;
    QListWidget* m_list;
    QTimer* m_typingPause;
};

} // namespace qm::calendar
