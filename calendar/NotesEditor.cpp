#include "calendar/NotesEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

bool isWindowSwitch(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

NotesEditor::NotesEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(u"Text1"_s);
    setTabChangesFocus(true);
}

void NotesEditor::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    int keyAscii = 0;
    if (isReturn)
        keyAscii = event->modifiers().testFlag(Qt::ControlModifier) ? 10 : 13;
    else if (!event->text().isEmpty())
        keyAscii = event->text().at(0).unicode();

    if (keyAscii != 0 && KeyPress)
        KeyPress(keyAscii);

    if (isReturn) {
        // One plain line break for every kind of Return, so the note reads back as it was typed.
        insertPlainText(u"\n"_s);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NotesEditor::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (!isWindowSwitch(event->reason()) && GotFocus)
        GotFocus();
}

void NotesEditor::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!isWindowSwitch(event->reason()) && LostFocus)
        LostFocus();
}

} // namespace qm::calendar
