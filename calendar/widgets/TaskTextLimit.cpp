// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/TaskTextLimit.h"

#include "calendar/widgets/ViewPalette.h"
#include "common/Platform.h"

#include <QEvent>
#include <QLabel>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace qm::widgets
{

class TaskTextLimit::Validator : public QValidator
{
public:
    explicit Validator(TaskTextLimit& owner) : QValidator(owner.m_field), m_owner(owner) {}

    State validate(QString& input, int& /*pos*/) const override
    {
        const qsizetype count = characterCount(input);
        // Shortening a text that came in too long is always allowed. (The field already holds
        // the changed text while it asks, so the length before is kept apart.)
        if (count <= m_owner.m_limit || count <= m_owner.m_count)
            return Acceptable;
        m_owner.m_attempted = count;
        return Invalid;
    }

private:
    TaskTextLimit& m_owner;
};

TaskTextLimit::TaskTextLimit(QLineEdit* field, int limit)
    : QObject(field), m_field(field), m_limit(limit)
{
    m_field->setValidator(new Validator(*this));
    m_counter = new QLabel(m_field);
    m_counter->setObjectName(u"lblTaskLength"_s);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_count = characterCount(text);
        m_refusal.clear();
        updateCounter();
    });
    connect(m_field, &QLineEdit::inputRejected, this, &TaskTextLimit::refused);
    m_field->installEventFilter(this);
    updateCounter();
}

bool TaskTextLimit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::Resize)
        updateCounter();
    return QObject::eventFilter(watched, event);
}

qsizetype TaskTextLimit::characterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

void TaskTextLimit::refused()
{
    if (m_attempted == 0)
        return;
    platform().Beep();
    // One character more is a key at the limit; more at once is a paste, told in words.
    m_refusal = m_attempted - m_count > 1
                    ? tr("An appointment holds at most %1 characters; this text would make it %2. "
                         "Nothing was pasted.")
                          .arg(m_limit)
                          .arg(m_attempted)
                    : tr("An appointment holds at most %1 characters.").arg(m_limit);
    m_attempted = 0;
    updateCounter();
    if (m_field->isVisible())
        QToolTip::showText(m_field->mapToGlobal(QPoint(0, m_field->height())), m_refusal, m_field);
}

void TaskTextLimit::updateCounter()
{
    m_counter->setText(u"%1/%2"_s.arg(m_count).arg(m_limit));
    const bool full = m_count >= m_limit || !m_refusal.isEmpty();
    // On the field's own paper, light or dark: a dimmed count, and a red one that still reads.
    const ViewPalette colours(m_field->palette());
    const QColor red = colours.darkPaper() ? QColor(255, 120, 120) : QColor(176, 0, 0);
    m_counter->setStyleSheet(
        (full ? u"color: %1; font-weight: bold;"_s : u"color: %1; font-weight: normal;"_s)
            .arg((full ? red : colours.shade(0.45)).name()));
    m_counter->setToolTip(m_refusal);
    QFont small = m_field->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_counter->setFont(small);
    const int width = m_counter->fontMetrics().horizontalAdvance(u"00/00 "_s);
    m_field->setTextMargins(0, 0, width, 0);
    m_counter->setGeometry(m_field->width() - width - 4, 0, width, m_field->height());
}

} // namespace qm::widgets
