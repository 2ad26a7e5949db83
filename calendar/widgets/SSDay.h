// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/TaskList.h"

#include <QColor>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPainter;
class QScrollBar;
class QToolButton;

namespace qm::widgets
{

class BandInk;
class TaskTextLimit;

// The day view: an appointment book for one day under the title Caption. The day is divided
// into 48 slots of 30 minutes (00:00 is slot 0, 09:30 slot 19, 23:30 slot 47); the view scrolls
// by whole slots and the tasks are drawn over the slots they cover, side by side where they
// overlap. The current task is framed.
//
// Editing, each edit bracketed by TaskEditBegin(task, isExisting) and TaskEditEnd(task, 0,
// cancel, changed):
//  - New task: double-click or Enter on an empty slot, or type on it. The task (slot start to
//    30 minutes later, the last slot ending at 23:59) is already in Tasks when
//    TaskEditBegin(index, 0) is raised. If the edit ends with nothing typed and the times as
//    they were, or is cancelled, the task leaves the list again (without TaskDeleting).
//  - Text: double-click, Enter or F2 on a task (typing on it appends); at most 50 characters
//    can be typed (see TaskTextLimit). Enter or moving the focus away commits: TaskEditEnd(i, 0, 0,
//    changed) with changed 1 when the text or a time differs from before the edit. Escape cancels:
//    TaskEditEnd(i, 0, -1, 0) and the task is as before.
//  - Times: Ctrl+Up/Down moves the task by a slot, Ctrl+Shift+Up/Down moves its end; outside a
//    text edit each press is an edit of its own. Dragging a task moves it, dragging its bottom
//    edge moves its end.
//  - Delete: TaskDeleting(CurrentTask, 0) while the task is still in Tasks, then it leaves.
// Up/Down move the cursor by a slot, Page Up/Down by a page, Tab/Shift+Tab to the next and
// previous task; the current task follows the cursor.
//
// Beside the caption two small buttons (btnPrevDay, btnNextDay) and the keys Alt+Left and
// Alt+Right (also while a text is edited) ask for the previous or the next day: dayStepRequested.
// The view itself changes nothing for them; whoever shows the day does. A view taller than its
// designed size gives its slots some more height, up to half as much again, and there a task
// with Details whose box has room below its text shows them on a line of their own. A task's
// tool tip shows its times, its whole text and its details.
class SSDay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlotMinutes = 30;
    static constexpr int kSlotCount = 24 * 60 / kSlotMinutes;
    static constexpr int kMaxTextLength = 50;

    explicit SSDay(QWidget* parent = nullptr);
    ~SSDay() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // The category of the day shown: its name is written at the right of the caption band, and
    // the band takes its colour (none: the window's). The caption itself stays as it is.
    void setCategory(const QString& name, std::optional<QColor> colour);
    QString category() const { return m_category; }
    std::optional<QColor> categoryColour() const { return m_categoryColour; }

    TaskList& Tasks() { return m_tasks; }

    // The slot of a time text: smaller is earlier. A text that is no time gives 0.
    int IndexFromTime(const QString& timeText) const;
    // The slot shown at the top; setting it scrolls there (as far as the list can scroll).
    int TimeIndex() const { return m_topSlot; }
    void setTimeIndex(int slot);
    // The current task's index, -1 for none. Setting it moves the cursor to the task.
    int CurrentTask() const { return m_currentTask; }
    void setCurrentTask(int index);

    // Written non-zero when the view is left: drops an open edit without any notification,
    // forgets the current task and scrolls back to the first slot. Reads the last value written.
    int ResetView() const { return m_resetView; }
    void setResetView(int value);

    void Refresh();

    // Whether the buttons to the previous and the next day can be pressed (not past the ends of
    // the calendar, say).
    void setDayStepsEnabled(bool previous, bool next);

    // Ends an open edit as Enter does (TaskEditEnd with the changed flag as it stands); nothing
    // when no edit is open. The view is about to be left or its window to go.
    void commitOpenEdit();

    bool isEditing() const { return m_editTask >= 0; }
    QLineEdit* editor() const { return m_editor; }
    TaskTextLimit* textLimit() const { return m_textLimit; }
    int cursorSlot() const { return m_cursorSlot; }
    // Moves the cursor to a slot (and to the task there, if any), scrolled into view.
    void setCursorSlot(int slot);
    // Where a slot's row lies in the widget (empty when it is scrolled out of view).
    QRect slotRect(int slot) const;
    QRect taskRect(int index) const;
    // Where the task's details line is drawn: empty when it has no details or its box no room.
    QRect detailsRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How assistive tools read the view. A task: its times, its text and its marks in words
    // ("09:00–09:30, Standup with team, reminder, repeats"); its details and its reminder on
    // their own. The tasks' indexes in the order of the day (earlier first, then list order).
    // The cursor's slot as a time ("09:30").
    QString describeTask(int index) const;
    QString taskDetailsText(int index) const;
    QList<int> tasksInTimeOrder() const;
    QString cursorTime() const;

Q_SIGNALS:
    void TaskEditBegin(int taskIndex, int isExisting);
    // cancel -1: no redraw follows (Escape); changed != 0: the task is to be stored.
    void TaskEditEnd(int taskIndex, int column, int cancel, int changed);
    // Raised while the task is still in Tasks and CurrentTask names it.
    void TaskDeleting(int taskIndex, int reserved);
    // -1: the previous day is asked for, 1: the next.
    void dayStepRequested(int days);
    // A context menu is asked for (right click, the Menu key, Shift+F10) on a task (which is
    // then current) or on an empty slot (-1), to be shown at globalPos.
    void taskMenuRequested(int taskIndex, const QPoint& globalPos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void tasksChanged(TaskList::Change change, int index);
    int headerHeight() const;
    int slotHeight() const;
    // The task's text as drawn: where, what (elided to its room when it has a single line) and
    // how it is laid out.
    struct TextPlace {
        QRect rect;
        QString text;
        int flags = 0;
    };
    TextPlace textPlace(const QRect& textArea, int timesWidth, const Task& task) const;
    // The room the task's marks (bell, repeat) take at the right of its first line.
    int marksWidth(const Task& task) const;
    void paintMarks(QPainter& painter, const QRect& firstLine, const Task& task) const;
    void placeStepButtons();
    int visibleSlots() const;
    QRect scheduleRect() const;
    int slotAt(QPoint pos) const;
    int taskAt(QPoint pos) const;
    int beginSlot(const Task& task) const;
    int endSlot(const Task& task) const;
    void layoutTasks() const;
    void ensureSlotVisible(int slot);
    void moveCursor(int slot);
    void newTaskAt(int slot, const QString& firstText);
    void beginEdit(int index, bool isNew, bool withEditor);
    void commitEdit();
    void cancelEdit();
    void dropEdit();
    void closeEditor();
    void placeEditor();
    void shiftTimes(int index, int beginSlots, int endSlots);
    void deleteCurrent();
    void syncScrollBar();
    // Tells assistive tools what moved: the current task (or the cursor's slot), a task changed.
    void tellCurrent(bool always = false);
    void tellTaskChanged(int index);
    void nameEditor();
    // What the caption band is written in: black or white on a category's colour.
    QColor bandInk() const;

    QString m_caption;
    QString m_category;
    std::optional<QColor> m_categoryColour;
    BandInk* m_bandInk;
    TaskList m_tasks;
    int m_topSlot = 0;
    int m_cursorSlot = 0;
    int m_currentTask = -1;
    int m_resetView = 0;
    QScrollBar* m_scrollBar;
    QToolButton* m_prevDay;
    QToolButton* m_nextDay;
    QLineEdit* m_editor;
    TaskTextLimit* m_textLimit;

    // The edit under way: task index, whether the task was new, its values before the edit.
    int m_editTask = -1;
    bool m_editIsNew = false;
    QString m_editBegin, m_editEnd, m_editText;
    bool m_finishing = false;

    // A mouse drag of a task: 0 none, 1 move, 2 end.
    int m_dragMode = 0;
    int m_dragTask = -1;
    int m_dragStartSlot = 0;
    int m_dragSlotsDone = 0;

    // What assistive tools were last told was current: a task, else the cursor's slot.
    int m_toldTask = -1;
    int m_toldSlot = -1;

    mutable std::vector<QRect> m_taskRects;
    mutable bool m_layoutDirty = true;
};

} // namespace qm::widgets
