// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/NotesEditor.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

// The "Stored" cue is a notification to assistive tools: one that shows is spoken.
QAccessibleInterface* storedCueFactory(const QString& /*className*/, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (!label || label->objectName() != u"lblNoteStored"_s)
        return nullptr;
    return new QAccessibleWidget(label, QAccessible::Notification);
}

bool isWindowSwitch(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

NotesEditor::NotesEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(u"Text1"_s);
    setTabChangesFocus(true);
    static const bool cueFactoryInstalled = [] {
        QAccessible::installFactory(storedCueFactory);
        return true;
    }();
    Q_UNUSED(cueFactoryInstalled);

    // Named before it has a text, as assistive tools see it from its first text on.
    m_storedCue = new QLabel(viewport());
    m_storedCue->setObjectName(u"lblNoteStored"_s);
    m_storedCue->setText(tr("\u2713 Stored"));
    m_storedCue->setAccessibleName(tr("The note is stored"));
    m_storedCue->setStyleSheet(u"color: #2e6b2e; background: rgba(255, 255, 255, 210);"_s);
    m_storedCue->adjustSize();
    m_storedCue->hide();
    connect(this, &QPlainTextEdit::textChanged, m_storedCue, &QWidget::hide);
}

QString NotesEditor::noteText() const
{
    // The document keeps a line break as a paragraph separator and a line separator as itself.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void NotesEditor::showStoredCue()
{
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    m_storedCue->setFont(small);
    m_storedCue->adjustSize();
    placeStoredCue();
    m_storedCue->show();
    // Told also where the cue already showed (a note stored twice over), as an alert for the
    // tools that listen for one.
    if (QAccessible::isActive()) {
        QAccessibleEvent stored(m_storedCue, QAccessible::Alert);
        QAccessible::updateAccessibility(&stored);
    }
}

bool NotesEditor::storedCueShown() const
{
    return !m_storedCue->isHidden();
}

void NotesEditor::placeStoredCue()
{
    const QRect area = viewport()->rect();
    m_storedCue->move(area.right() - m_storedCue->width() - 2,
                      area.bottom() - m_storedCue->height() - 2);
}

void NotesEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    placeStoredCue();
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
        // The line break of the Enter that stored the note is no change to it.
        const bool justStored = storedCueShown();
        insertPlainText(u"\n"_s);
        m_storedCue->setVisible(justStored);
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
