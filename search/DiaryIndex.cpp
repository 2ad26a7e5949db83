// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/DiaryIndex.h"

#include "common/DateText.h"
#include "search/IndexBuilder.h"
#include "search/IndexDatabase.h"
#include "search/IndexError.h"
#include "search/SearchQuery.h"
#include "store/StoreError.h"

#include <QMetaObject>

namespace qm::search
{
namespace
{

// A blank or whitespace-only begin time means no time. Any other text is left to parseTime, which
// may give nothing as well.
std::optional<QTime> beginOf(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return datetext::parseTime(text);
}

} // namespace

DiaryIndex::DiaryIndex(QString path, QObject* parent) : QObject(parent), m_path(std::move(path)) {}

DiaryIndex::~DiaryIndex()
{
    // Each worker stops at its next batch and is waited for, before anything it posts to could
    // go away.
    for (auto& [generation, worker] : m_workers)
        worker.request_stop();
    // Destroying each std::jthread joins it. Because every worker was asked to stop first, they
    // all wind down together rather than one after another.
    m_workers.clear();
}

void DiaryIndex::ensureBuilt()
{
    // No build starts while an index exists or one is already running; rebuild always starts a new
    // one.
    if (m_index || isBuilding())
        return;
    startBuild();
}

void DiaryIndex::rebuild()
{
    startBuild();
}

void DiaryIndex::startBuild()
{
    // Only the current worker needs a stop request, because older ones were asked when they were
    // replaced. A stopped worker still posts to finishBuild, which joins it and erases it from the
    // map.
    if (auto current = m_workers.find(m_generation); current != m_workers.end())
        current->second.request_stop();
    // Each build gets a new generation, so progress and results from replaced builds are
    // recognised and dropped.
    const quint64 generation = ++m_generation;
    m_pending.clear();
    // When an index already exists, the state stays Ready, and searches keep using the old index
    // while the new one is built.
    if (!m_index) {
        m_state = State::Building;
        m_failureText.clear();
    }
    m_workers.emplace(
        generation, std::jthread([this, generation, path = m_path](std::stop_token stop) {
            std::shared_ptr<IndexDatabase> built;
            QString failure;
            try {
                built =
                    IndexBuilder::build(path, stop, [this, generation](qint64 done, qint64 total) {
                        // Progress is posted to this object's thread, where m_generation is read
                        // on the same thread that writes it.
                        QMetaObject::invokeMethod(
                            this,
                            [this, generation, done, total] {
                                if (generation == m_generation)
                                    Q_EMIT buildProgress(done, total);
                            },
                            Qt::QueuedConnection);
                    });
            } catch (const store::StoreError& error) {
                failure = error.text();
            } catch (const IndexError& error) {
                failure = error.text();
            }
            // The result is posted even when the build was stopped or failed, so the worker is
            // always joined and erased.
            QMetaObject::invokeMethod(
                this,
                [this, generation, built, failure] { finishBuild(generation, built, failure); },
                Qt::QueuedConnection);
        }));
}

void DiaryIndex::finishBuild(quint64 generation, std::shared_ptr<IndexDatabase> built,
                             const QString& failure)
{
    // The worker's last word: it is ending now.
    if (auto worker = m_workers.find(generation); worker != m_workers.end()) {
        worker->second.join();
        m_workers.erase(worker);
    }
    if (generation != m_generation)
        return; // a newer build took its place

    if (!built) {
        m_pending.clear();
        if (failure.isEmpty())
            return; // stopped
        // A failed rebuild leaves an existing index and its Ready state in place; only buildFailed
        // reports it.
        if (!m_index) {
            m_state = State::Failed;
            m_failureText = failure;
        }
        Q_EMIT buildFailed(failure);
        return;
    }
    // The index takes the writes told while it was built. Each write states what the row is
    // now, so one the build had already read from the file comes out the same.
    try {
        for (const Write& write : m_pending)
            write(*built);
    } catch (const IndexError& error) {
        // A pending write that fails discards the new index and keeps the old one, if there is
        // one.
        m_pending.clear();
        Q_EMIT buildFailed(error.text());
        return;
    }
    m_pending.clear();
    m_index = std::move(built);
    m_state = State::Ready;
    m_failureText.clear();
    Q_EMIT ready();
    Q_EMIT contentChanged();
}

void DiaryIndex::apply(const Write& write)
{
    // A write is queued for a running build and also applied to the current index, so both the old
    // and the new index receive it.
    if (isBuilding())
        m_pending.push_back(write);
    if (!m_index)
        return; // the build to come reads the file as it then is
    try {
        write(*m_index);
    } catch (const IndexError&) {
        // The index no longer knows what the file holds: make it anew from the file.
        m_index.reset();
        startBuild();
        return;
    }
    Q_EMIT contentChanged();
}

SearchResult DiaryIndex::search(QStringView typed, int limit)
{
    const SearchQuery query = SearchQuery::parse(typed);
    SearchResult result;
    if (query.isBlank()) {
        result.status = SearchResult::Status::Blank;
        return result;
    }
    if (!query.hasWords()) {
        result.status = SearchResult::Status::NoWords;
        return result;
    }
    // The first search without an index starts the build and reports NotReady. A failed build is
    // not retried here; only rebuild retries it.
    if (!m_index) {
        if (m_state == State::Failed) {
            result.status = SearchResult::Status::Failed;
            result.message = m_failureText;
            return result;
        }
        ensureBuilt();
        result.status = SearchResult::Status::NotReady;
        return result;
    }
    try {
        return m_index->find(query.matchExpression(), limit);
    } catch (const IndexError& error) {
        result.status = SearchResult::Status::Failed;
        result.message = error.text();
        return result;
    }
}

void DiaryIndex::noteStored(const QString& day, const QString& text)
{
    const std::optional<QDate> date = datetext::parseDay(day);
    // A day that does not parse leaves the index unchanged.
    if (!date)
        return;
    apply([date = *date, text](IndexDatabase& index) { index.putNote(date, text); });
}

void DiaryIndex::appointmentStored(const QString& key, const QString& day, const QString& beginTime,
                                   const QString& desc)
{
    // Without a key that reads as a date and time, a later change could not find the entry.
    const std::optional<QDate> date = datetext::parseDay(day);
    if (!date || !datetext::parse(key))
        return;
    apply([key, date = *date, begin = beginOf(beginTime), desc](IndexDatabase& index) {
        index.putAppointment(key, date, begin, desc);
    });
}

void DiaryIndex::appointmentsOfKey(const QString& key, const QList<StoredAppointment>& stored)
{
    struct Entry {
        QDate day;
        std::optional<QTime> begin;
        QString desc;
    };
    QList<Entry> entries;
    // A key that does not parse gives no entries, so the write only removes what the index holds
    // under that key.
    if (datetext::parse(key)) {
        for (const StoredAppointment& appointment : stored) {
            if (const std::optional<QDate> date = datetext::parseDay(appointment.day))
                entries.append({*date, beginOf(appointment.beginTime), appointment.desc});
        }
    }
    // Replacing every row under the key in one write keeps removed occurrences from lingering in
    // the index.
    apply([key, entries](IndexDatabase& index) {
        index.removeAppointment(key);
        for (const Entry& entry : entries)
            index.addAppointment(key, entry.day, entry.begin, entry.desc);
    });
}

void DiaryIndex::appointmentDeleted(const QString& key)
{
    apply([key](IndexDatabase& index) { index.removeAppointment(key); });
}

} // namespace qm::search
