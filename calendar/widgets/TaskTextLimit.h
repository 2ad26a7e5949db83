// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QStringView>
#include <QValidator>

class QLabel;

namespace qm::widgets
{

// Holds the text field of an appointment to the length its stored field takes, counted in
// characters as the store counts them: a character outside the basic plane (an emoji, say) is
// one character, never split into halves. A change that would pass the limit, typed or pasted,
// is refused whole: the field beeps, its counter ("48/50") turns red, and a paste that is too
// long says so beside the field. A text that came in longer than the limit may still be edited
// and shortened.
class TaskTextLimit : public QObject
{
    Q_OBJECT
public:
    TaskTextLimit(QLineEdit* field, int limit);

    static qsizetype characterCount(QStringView text);
    int limit() const { return m_limit; }
    // The counter and the text of the last refusal ("" when the field took every change since).
    QLabel* counter() const { return m_counter; }
    const QString& refusal() const { return m_refusal; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Validator;
    void refused();
    void updateCounter();

    QLineEdit* m_field;
    int m_limit;
    QLabel* m_counter;
    qsizetype m_count = 0;     // characters the field holds
    qsizetype m_attempted = 0; // characters of the last change refused
    QString m_refusal;
};

} // namespace qm::widgets
