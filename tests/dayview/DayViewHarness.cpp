// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/dayview/DayViewHarness.h"

#include "common/Twips.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace qm::test
{

void createCalendarFile(const QString& path)
{
    auto db = store::Database::CreateDatabase(path, u";LANGID=0x0809;CP=1252;COUNTRY=0"_s, 1);
    store::TableDef appoint = db->CreateTableDef(u"Appoint"_s);
    appoint.appendField(db->CreateField(u"Date"_s, store::dbDate, 15));
    appoint.appendField(db->CreateField(u"BeginTime"_s, store::dbDate, 15));
    appoint.appendField(db->CreateField(u"EndTime"_s, store::dbDate, 15));
    appoint.appendField(db->CreateField(u"Desc"_s, store::dbText, 50));
    appoint.appendField(db->CreateField(u"Picture"_s, store::dbText, 50));
    appoint.appendField(db->CreateField(u"TagVariant"_s, store::dbDate, 15));
    db->appendTableDef(appoint);
    store::TableDef master = db->CreateTableDef(u"Master"_s);
    master.appendField(db->CreateField(u"Date"_s, store::dbDate, 15));
    master.appendField(db->CreateField(u"Notes"_s, store::dbMemo, 0));
    master.appendField(db->CreateField(u"StyleSet"_s, store::dbText, 50));
    db->appendTableDef(master);
    db->Close();
}

AppointRow appointRow(const QString& date, const QString& begin, const QString& end,
                      const QString& desc, const QString& key)
{
    const auto value = [](const QString& text) {
        return text.isEmpty() ? QVariant() : QVariant(text);
    };
    return {value(date), value(begin), value(end), value(desc), QVariant(), value(key)};
}

void PrintTo(const AppointRow& row, std::ostream* out)
{
    const auto text = [](const QVariant& v) {
        return v.isNull() ? std::string("Null") : '"' + v.toString().toStdString() + '"';
    };
    *out << "{date " << text(row.date) << ", begin " << text(row.begin) << ", end " << text(row.end)
         << ", desc " << text(row.desc) << ", picture " << text(row.picture) << ", key "
         << text(row.key) << "}";
}

void insertAppointment(const QString& path, const AppointRow& row)
{
    store::DataSource data;
    data.DatabaseName = path;
    data.RecordSource = u"Appoint"_s;
    data.Refresh();
    store::Recordset& rows = data.recordset();
    rows.AddNew();
    rows.setField(u"Date"_s, row.date);
    rows.setField(u"BeginTime"_s, row.begin);
    rows.setField(u"EndTime"_s, row.end);
    rows.setField(u"Desc"_s, row.desc);
    rows.setField(u"Picture"_s, row.picture);
    rows.setField(u"TagVariant"_s, row.key);
    rows.Update();
}

QList<AppointRow> appointments(const QString& path)
{
    store::DataSource data;
    data.DatabaseName = path;
    data.RecordSource = u"Appoint"_s;
    data.Refresh();
    QList<AppointRow> result;
    for (store::Recordset& rows = data.recordset(); !rows.isEOF(); rows.MoveNext())
        result.append({rows.field(u"Date"_s), rows.field(u"BeginTime"_s), rows.field(u"EndTime"_s),
                       rows.field(u"Desc"_s), rows.field(u"Picture"_s),
                       rows.field(u"TagVariant"_s)});
    return result;
}

void deleteAppointment(const QString& path, const QString& key)
{
    store::DataSource data;
    data.DatabaseName = path;
    data.RecordSource = u"select * from appoint where [TagVariant] = #"_s + key + u'#';
    data.Refresh();
    while (!data.recordset().isEOF()) {
        data.recordset().Delete();
        data.recordset().MoveNext();
    }
}

class DayViewHarness::PaintCounter : public QObject
{
public:
    using QObject::QObject;
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

DayViewHarness::DayViewHarness(const QString& path)
    : month(new widgets::SSMonth(&window)), year(new widgets::SSYear(&window)),
      day(new widgets::SSDay(&window)), frame3D1(new QGroupBox(u"Mark As"_s, &window)),
      label3(new QLabel(&window)), m_paints(new PaintCounter(&window))
{
    month->setObjectName(u"SSMonth1"_s);
    year->setObjectName(u"SSYear1"_s);
    day->setObjectName(u"SSDay1"_s);
    frame3D1->setObjectName(u"Frame3D1"_s);
    label3->setObjectName(u"Label3"_s);
    window.setFixedSize(twips::toPixelsX(9060), twips::toPixelsY(6795));
    twips::place(month, 0, 480, 5655, 6180);
    twips::place(year, 0, 480, 5685, 6060);
    twips::place(day, 0, 480, 5730, 6210);
    twips::place(label3, 6120, 4560, 1275, 1395);
    twips::place(frame3D1, 7560, 4440, 1365, 1875);
    year->hide();
    day->hide();
    day->installEventFilter(m_paints);

    data2.DatabaseName = path;
    data2.RecordSource = u"Appoint"_s;
    data2.Refresh();

    const auto select = [this](const QString& text, int, int, int) {
        selectedDate = text;
    };
    QObject::connect(month, &widgets::SSMonth::DateSelected, &window, select);
    QObject::connect(year, &widgets::SSYear::DateSelected, &window, select);

    appointments = std::make_unique<dayview::DayAppointments>(
        dayview::DayViewParts{*month,
                              *year,
                              *day,
                              data2,
                              selectedDate,
                              newTask,
                              *frame3D1,
                              *label3,
                              [this] { return tab == Tab::Day; },
                              [this] { return tab == Tab::Month; },
                              [this] { return tab == Tab::Year; },
                              [this] { tab = Tab::Day; },
                              [this](const QString& changed) { changedDays << changed; },
                              {},
                              {}});
    dayview::DayAppointments* unit = appointments.get();
    QObject::connect(month, &widgets::SSMonth::DayDoubleClick, &window,
                     [unit] { unit->enterDayTab(); });
    QObject::connect(year, &widgets::SSYear::DayDoubleClick, &window,
                     [unit] { unit->enterDayTab(); });
    QObject::connect(day, &widgets::SSDay::TaskEditBegin, &window,
                     [unit](int a, int b) { unit->TaskEditBegin(a, b); });
    QObject::connect(day, &widgets::SSDay::TaskEditEnd, &window,
                     [unit](int a, int b, int c, int d) { unit->TaskEditEnd(a, b, c, d); });
    QObject::connect(day, &widgets::SSDay::TaskDeleting, &window,
                     [unit](int a, int b) { unit->TaskDeleting(a, b); });

    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the test window did not become active");
}

DayViewHarness::~DayViewHarness()
{
    // The unit holds references into the window: it goes first.
    appointments.reset();
}

QStringList DayViewHarness::taskLines() const
{
    QStringList lines;
    widgets::TaskList& tasks = day->Tasks();
    for (int i = 0; i < tasks.Count(); ++i)
        lines << tasks.item(i).BeginTime() + u'-' + tasks.item(i).EndTime() + u' ' +
                     tasks.item(i).Text();
    return lines;
}

int DayViewHarness::paintsDuring(const std::function<void()>& work)
{
    QCoreApplication::processEvents();
    m_paints->count = 0;
    work();
    QCoreApplication::processEvents();
    return m_paints->count;
}

} // namespace qm::test
