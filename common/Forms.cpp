// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Forms.h"

#include "common/ButtonKeys.h"
#include "common/FormAccessible.h"
#include "common/MenuBarFocus.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

namespace qm
{

namespace
{

struct Registry {
    QHash<QString, Forms::Factory> factories;
    // In loading order, so that End closes them in a stable order.
    QList<QPair<QString, QPointer<Form>>> loaded;
    std::function<void()> onEnd;
    bool ended = false;
};

Registry& registry()
{
    static Registry r;
    return r;
}

qsizetype indexOf(const QString& name)
{
    const auto& loaded = registry().loaded;
    for (qsizetype i = 0; i < loaded.size(); ++i)
        if (loaded[i].first == name)
            return i;
    return -1;
}

qsizetype indexOf(const Form* form)
{
    const auto& loaded = registry().loaded;
    for (qsizetype i = 0; i < loaded.size(); ++i)
        if (loaded[i].second == form)
            return i;
    return -1;
}

// The program ends when no window remains loaded once the running handler has returned, so that
// a handler may unload its window and then load another ("&Exit" of the calendar window).
void endWhenNoWindowRemains()
{
    if (!registry().loaded.isEmpty())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (registry().loaded.isEmpty() && !registry().ended)
                Forms::endProgram();
        },
        Qt::QueuedConnection);
}

} // namespace

Form::Form(QWidget* parent) : QWidget(parent), m_buttonKeys(new ButtonKeys(this))
{
    FormAccessible::install();
}

bool Form::event(QEvent* e)
{
    // Every control is made by the time the window is first shown.
    if (e->type() == QEvent::Show) {
        m_buttonKeys->adoptButtonsOf(this);
        MenuBarFocus::watch(this);
    }
    if (e->type() == QEvent::WindowActivate) {
        const bool handled = QWidget::event(e);
        Form_Activate();
        return handled;
    }
    return QWidget::event(e);
}

void Form::closeEvent(QCloseEvent* e)
{
    // The close box unloads the window; a close that Forms itself started is already done.
    if (indexOf(this) >= 0)
        Forms::Unload(this);
    e->accept();
}

void Forms::registerForm(const QString& name, Factory factory)
{
    registry().factories.insert(name, std::move(factory));
}

Form* Forms::Load(const QString& name)
{
    if (Form* form = find(name))
        return form;
    const auto it = registry().factories.constFind(name);
    if (it == registry().factories.constEnd())
        return nullptr;
    Form* form = (*it)();
    form->setObjectName(name);
    registry().loaded.append({name, QPointer<Form>(form)});
    try {
        form->Form_Load();
    } catch (...) {
        // A window whose load handler failed was never loaded: it is forgotten and destroyed, so
        // that it neither keeps the program alive nor is handed out by the next Load.
        const qsizetype i = indexOf(form);
        if (i >= 0) {
            registry().loaded.removeAt(i);
            form->hide();
            form->deleteLater();
            endWhenNoWindowRemains();
        }
        throw;
    }
    // A load handler that could not finish unloads its own window; the caller then has none.
    return find(name);
}

Form* Forms::Show(const QString& name)
{
    Form* form = Load(name);
    if (!form)
        return nullptr;
    // A load handler may have unloaded the window again.
    if (!find(name))
        return nullptr;
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

void Forms::Unload(const QString& name)
{
    if (Form* form = find(name))
        Unload(form);
}

void Forms::Unload(Form* form)
{
    const qsizetype i = indexOf(form);
    if (i < 0)
        return;
    registry().loaded.removeAt(i);
    form->Form_Unload();
    form->hide();
    // Destroyed once the handler that unloaded it has returned.
    form->deleteLater();
    endWhenNoWindowRemains();
}

bool Forms::isLoaded(const QString& name)
{
    return find(name) != nullptr;
}

Form* Forms::find(const QString& name)
{
    const qsizetype i = indexOf(name);
    return i < 0 ? nullptr : registry().loaded[i].second.data();
}

QStringList Forms::loadedNames()
{
    QStringList names;
    for (const auto& entry : registry().loaded)
        names << entry.first;
    return names;
}

void Forms::storePending()
{
    const auto loaded = registry().loaded;
    for (const auto& entry : loaded) {
        if (Form* form = entry.second.data())
            form->Form_StorePending();
    }
}

void Forms::End()
{
    // Nothing the user typed goes with the windows.
    storePending();
    const auto loaded = registry().loaded;
    registry().loaded.clear();
    for (const auto& entry : loaded) {
        if (Form* form = entry.second.data()) {
            form->hide();
            form->deleteLater();
        }
    }
    endProgram();
}

void Forms::setOnProgramEnd(std::function<void()> onEnd)
{
    registry().onEnd = std::move(onEnd);
}

bool Forms::programEnded()
{
    return registry().ended;
}

void Forms::reset()
{
    const auto loaded = registry().loaded;
    registry().loaded.clear();
    for (const auto& entry : loaded)
        delete entry.second.data();
    registry().ended = false;
}

void Forms::endProgram()
{
    registry().ended = true;
    if (registry().onEnd)
        registry().onEnd();
    else
        QCoreApplication::quit();
}

} // namespace qm
