// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace qm
{

class ButtonKeys;

// A window of the program. It is loaded (created, then Form_Load runs), shown modeless and
// unloaded explicitly through Forms; its close box unloads it. Its command buttons take the
// focus before they act, by mouse, access key or Enter alike (ButtonKeys).
class Form : public QWidget
{
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // The window's load handler: runs once, right after the window was created.
    virtual void Form_Load() {}
    // Runs each time the window becomes the active window.
    virtual void Form_Activate() {}
    // Runs when the window is unloaded by the program or its close box (not at "End").
    virtual void Form_Unload() {}
    // Stores what the user typed into the window and has not stored yet; runs also when the
    // program ends at once ("End") or the desktop session ends. False when something could not
    // be stored (the window has told the user).
    virtual bool Form_StorePending() { return true; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ButtonKeys* m_buttonKeys;
};

// The loaded windows, by name. Loading a loaded window changes nothing; showing one that is not
// loaded loads it first; the program ends when no window remains loaded.
class Forms
{
public:
    using Factory = std::function<Form*()>;

    static void registerForm(const QString& name, Factory factory);
    // The loaded window; nullptr when the name is unknown or its load handler unloaded it again.
    // A load handler that throws leaves the window unloaded (and the program ending when no
    // other window is loaded); the failure goes on to the caller.
    static Form* Load(const QString& name);
    static Form* Show(const QString& name);
    static void Unload(const QString& name);
    static void Unload(Form* form);
    static bool isLoaded(const QString& name);
    static Form* find(const QString& name);
    static QStringList loadedNames();
    // Ends the program at once: every window is closed without its unload handling, once each
    // has stored what the user typed.
    static void End();
    // Every loaded window stores what the user typed (the desktop session is ending, say).
    static void storePending();

    // What happens when the last window is unloaded, or at End; quits the application unless
    // replaced (tests record it instead).
    static void setOnProgramEnd(std::function<void()> onEnd);
    static bool programEnded();
    // Forgets every window and the ended state, deleting what is still loaded (tests).
    static void reset();
    // Marks the program ended and runs the end action.
    static void endProgram();
};

} // namespace qm
