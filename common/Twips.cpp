// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace qm::twips
{

namespace
{
// Converts between twips and pixels with the primary screen's logical resolution, falling back to
// 96 dots per inch and a 1024 by 768 screen when there is no screen, and centres windows by their
// outer size. centre moves a window at once and, while the window has no frame, leaves a
// CentreOnceFramed filter on it that moves it again once framed and then deletes itself.
QScreen* screen()
{
    return QGuiApplication::primaryScreen();
}
bool hasFrame(const QWidget* window)
{
    // No frame is known while the outer size equals the client size.
    return window->frameGeometry().size() != window->size();
}

QSize outerSizeOf(const QWidget* window)
{
    const QSize pixels = window->frameGeometry().size();
    // Pixels become whole twips again: at 96 dots per inch, a frame 400 pixels wide is 400 * 1440
    // / 96 = 6000 twips.
    return QSize(static_cast<int>(std::lround(fromPixelsX(pixels.width()))),
                 static_cast<int>(std::lround(fromPixelsY(pixels.height()))));
}

// A window centred before its first showing has no frame yet and so is centred by its inner
// size, off by half its frame. This centres it once more as soon as the window system has given
// it its frame, then goes.
class CentreOnceFramed : public QObject
{
public:
    static constexpr const char* kName = "centreOnceFramed";

    explicit CentreOnceFramed(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QString::fromLatin1(kName));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            // Any of these events may be the first after the frame is set. The filter is removed
            // before the move, so the Move event that the move causes does not come back here.
            if (watched == m_window && m_window->isVisible() && hasFrame(m_window)) {
                m_window->removeEventFilter(this);
                m_window->move(centredTopLeft(screenSize(), outerSizeOf(m_window)));
                deleteLater();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

double dpiX()
{
    QScreen* s = screen();
    return s ? s->logicalDotsPerInchX() : 96.0;
}

double dpiY()
{
    QScreen* s = screen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

int toPixelsX(double t)
{
    return static_cast<int>(std::lround(t * dpiX() / kPerInch));
}
int toPixelsY(double t)
{
    return static_cast<int>(std::lround(t * dpiY() / kPerInch));
}
double fromPixelsX(int pixels)
{
    return pixels * kPerInch / dpiX();
}
double fromPixelsY(int pixels)
{
    return pixels * kPerInch / dpiY();
}
QPoint toPixels(double x, double y)
{
    return QPoint(toPixelsX(x), toPixelsY(y));
}
QSize toPixels(QSize t)
{
    return QSize(toPixelsX(t.width()), toPixelsY(t.height()));
}

QRect rect(double x, double y, double width, double height)
{
    return QRect(toPixelsX(x), toPixelsY(y), toPixelsX(width), toPixelsY(height));
}

void place(QWidget* widget, double x, double y, double width, double height)
{
    widget->setGeometry(rect(x, y, width, height));
}

QSize screenSize()
{
    QScreen* s = screen();
    const QSize pixels = s ? s->geometry().size() : QSize(1024, 768);
    return QSize(static_cast<int>(std::lround(fromPixelsX(pixels.width()))),
                 static_cast<int>(std::lround(fromPixelsY(pixels.height()))));
}

QPoint centredTopLeft(QSize screenTwips, QSize outerTwips)
{
    const double left = (screenTwips.width() - outerTwips.width()) / 2.0;
    const double top = (screenTwips.height() - outerTwips.height()) / 2.0;
    // The twips offset becomes pixels, rounded half up: on a 28800-twip screen at 96 dots per
    // inch, a 6000-twip window gets a left of 11400 twips, which is 760 pixels.
    return QPoint(static_cast<int>(std::floor(left * dpiX() / kPerInch + 0.5)),
                  static_cast<int>(std::floor(top * dpiY() / kPerInch + 0.5)));
}

void centre(QWidget* window)
{
    // The outer size is the frame when the window system gave one, else the client area until
    // the frame is known.
    window->move(centredTopLeft(screenSize(), outerSizeOf(window)));
    // The lookup by name keeps a second call made before framing from adding a second filter.
    if (!hasFrame(window) &&
        !window->findChild<QObject*>(QString::fromLatin1(CentreOnceFramed::kName),
                                     Qt::FindDirectChildrenOnly))
        new CentreOnceFramed(window);
}

} // namespace qm::twips
