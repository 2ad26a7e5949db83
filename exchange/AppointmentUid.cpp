// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/AppointmentUid.h"

#include "common/DateText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

QDate firstHashedDay()
{
    return QDate(1000, 1, 1);
}
QDate lastHashedDay()
{
    return QDate(1899, 12, 29); // the day before the zero day, which names time-only values
}

} // namespace

QString appointmentUid(const QString& keyText, int repeat)
{
    const std::optional<QDateTime> key = datetext::parse(keyText);
    if (!key)
        return {};
    QString uid = u"appointment-"_s + key->toString(u"yyyyMMdd'T'HHmmss");
    if (repeat > 1)
        uid += u'-' + QString::number(repeat);
    return uid + u"@quillmere"_s;
}

QString rowUid(qint64 rowid)
{
    return u"appointment-row%1@quillmere"_s.arg(rowid);
}

QString noteUid(QDate day)
{
    return u"note-"_s + day.toString(u"yyyyMMdd") + u"@quillmere"_s;
}

std::optional<QString> keyOfUid(const QString& uid)
{
    static const QRegularExpression own(u"^appointment-(\\d{8}T\\d{6})@quillmere$"_s);
    const QRegularExpressionMatch match = own.match(uid);
    if (!match.hasMatch())
        return std::nullopt;
    // Read as a date and a time of their own: a key names no instant, so no zone's clock change
    // may leave it out.
    // Each field read as its number, in ASCII digits only.
    const QStringView text = match.capturedView(1);
    bool ascii = true;
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (const QChar digit : text.mid(from, length)) {
            ascii = ascii && digit >= u'0' && digit <= u'9';
            value = value * 10 + (digit.unicode() - u'0');
        }
        return value;
    };
    const QDate day(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(9, 2), number(11, 2), number(13, 2));
    if (!ascii || !day.isValid() || !time.isValid())
        return std::nullopt;
    return datetext::canonicalText(QDateTime(day, time, Qt::UTC));
}

QString hashedKey(const QString& identity, int attempt)
{
    QByteArray text = identity.toUtf8();
    text += '\n';
    text += QByteArray::number(attempt);
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
    const quint64 value = qFromBigEndian<quint64>(digest.constData());
    const quint64 span = quint64(firstHashedDay().daysTo(lastHashedDay()) + 1) * kSecondsPerDay;
    const qint64 second = qint64(value % span);
    // The key's canonical text, made from its day and time of day: no day of the range is the
    // zero day, and a key at midnight is its day alone.
    const QDate day = firstHashedDay().addDays(second / kSecondsPerDay);
    const int ofDay = int(second % kSecondsPerDay);
    if (ofDay == 0)
        return datetext::dayText(day);
    return datetext::dateTimeText(day, QTime::fromMSecsSinceStartOfDay(ofDay * 1000));
}

} // namespace qm::exchange
