// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <functional>

class QLabel;

namespace qm::calendar
{

// The notes editor Text1: a multi-line plain text box that tells the window when it gains and
// loses the focus and which key is pressed.
//
// KeyPress receives the key as a character code: 13 for Return or Enter (also with Shift), 10
// for Ctrl+Return or Ctrl+Enter, otherwise the code of the typed character; keys that type
// nothing are not reported. After the handler the editor takes the key itself, so a Return of
// either kind inserts a line break at the caret.
//
// GotFocus and LostFocus follow the focus moving within the window: the window itself becoming
// inactive or active again (another program, a message box) does not raise them.
class NotesEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit NotesEditor(QWidget* parent = nullptr);

    std::function<void()> GotFocus;
    std::function<void(int& keyAscii)> KeyPress;
    std::function<void()> LostFocus;

    // The text as the user sees and types it: each line break a plain "\n", every other
    // character as it is (unlike toPlainText(), which also turns a no-break space into a space).
    // A text put in with setPlainText() may come back changed: its "\r\n", "\r" and paragraph
    // separators come back as "\n".
    QString noteText() const;

    // A small "Stored" mark in the corner, shown once the text is stored and gone again with the
    // next change of the text.
    void showStoredCue();
    bool storedCueShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void placeStoredCue();

    QLabel* m_storedCue = nullptr;
};

} // namespace qm::calendar
