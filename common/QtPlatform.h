#pragma once

#include "common/Platform.h"

namespace qm
{

// The desktop itself: QMessageBox, QApplication::beep, the override cursor, QFileDialog and the
// system clock.
class QtPlatform final : public Platform
{
public:
    int MsgBox(const QString& text, int buttons, const QString& title,
               int defaultAnswer = kAnswerFirst) override;
    void Beep() override;
    void setScreenPointer(int pointer) override;
    int screenPointer() const override { return m_pointer; }
    QString showOpenDialog(const FileDialogRequest& request) override;
    void DoEvents() override;
    QDate today() const override;
    QDateTime now() const override;

    // "All Files (*.*) | *.* | Database Files *.mdb | *.mdb" as Qt name filters, one per pair.
    static QStringList nameFilters(const QString& classicFilter);

private:
    int m_pointer = kPointerDefault;
};

} // namespace qm
