// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/WindowPlacement.h"

#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

WindowPlacement::WindowPlacement(QWidget* window, const QWidget* content, QSize designed)
    : m_window(window), m_content(content), m_designed(designed)
{
}

QString WindowPlacement::keyFor(const QWidget* window)
{
    const QScreen* screen = window->screen();
    QString name = screen ? screen->name() : QString();
    // A settings key takes no separators of its own.
    name.replace(QRegularExpression(u"[^A-Za-z0-9._-]"_s), u"_"_s);
    const QSize size = screen ? screen->geometry().size() : QSize();
    return u"calendarWindow/%1_%2x%3"_s.arg(name).arg(size.width()).arg(size.height());
}

// The window's own area (without the frame the desktop draws around it) and whether it was
// maximised: the frame is not known before the window is shown, so it takes no part.
bool WindowPlacement::restore()
{
    QSettings settings;
    settings.beginGroup(keyFor(m_window));
    const QRect area = settings.value(u"area"_s).toRect();
    const bool maximised = settings.value(u"maximised"_s).toBool();
    const QRect screen = m_window->screen() ? m_window->screen()->availableGeometry() : QRect();
    if (!area.isValid() || area.width() < m_designed.width() ||
        area.height() < m_designed.height() || (screen.isValid() && !screen.intersects(area)))
        return false;
    m_window->setGeometry(area);
    if (maximised)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    return true;
}

void WindowPlacement::remember()
{
    QSettings settings;
    const bool maximised = m_window->isMaximized();
    const bool grown = maximised || m_content->width() > m_designed.width() ||
                       m_content->height() > m_designed.height();
    if (!grown) {
        settings.remove(keyFor(m_window));
        return;
    }
    settings.beginGroup(keyFor(m_window));
    settings.setValue(u"area"_s, maximised ? m_window->normalGeometry() : m_window->geometry());
    settings.setValue(u"maximised"_s, maximised);
}

} // namespace qm::calendar
