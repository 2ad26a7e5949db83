// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/SearchResult.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace qm::search
{

class IndexDatabase;

// Full-text search over the whole diary of one database file: every day's note and every
// appointment's description, 1990 to 2100. Letter case and accents do not matter; several words
// must all be found; "quotes" make a phrase (see SearchQuery). Hits come newest day first.
//
// The index lives apart from the user's file, which it only ever reads: in a private database
// whose pages beyond a small cache stay in a deleted temporary file (see IndexDatabase). It is
// built on a worker thread the first time it is wanted, with buildProgress() telling how far it is,
// so the window stays usable meanwhile. A search asked before the index is ready does not wait: it
// answers NotReady, and ready() says when to ask again. (A rebuild keeps answering from the old
// index until the new one takes over.)
//
// The window tells the index about each write it stored (noteStored, appointmentStored,
// appointmentDeleted), which keeps it current; writes told while a build runs are applied to the
// new index when it takes over. After another program changed the file, rebuild().
//
// Lives on the thread that made it (the user-interface thread); all calls come from there.
class DiaryIndex : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle,     // not built yet
        Building, // the first build runs
        Ready,    // searches answer (a rebuild may run meanwhile)
        Failed,   // the file could not be read; failureText() says why
    };

    // The most hits a search returns unless told otherwise.
    static constexpr int kDefaultLimit = 200;

    explicit DiaryIndex(QString path, QObject* parent = nullptr);
    ~DiaryIndex() override;

    const QString& path() const { return m_path; }
    State state() const { return m_state; }
    bool isBuilding() const { return m_workers.contains(m_generation); }
    const QString& failureText() const { return m_failureText; }

    // Starts the build unless the index is built or being built (again after a failure).
    void ensureBuilt();
    // Builds the index anew from the file, as after another program changed it.
    void rebuild();

    // The newest hits of what the user typed, at most limit of them.
    SearchResult search(QStringView typed, int limit = kDefaultLimit);

    // Writes the window stored. Days are "yyyy-MM-dd", times "HH:mm", keys "yyyy-MM-dd HH:mm:ss";
    // other forms the program reads are taken too.
    void noteStored(const QString& day, const QString& text);
    void appointmentStored(const QString& key, const QString& day, const QString& beginTime,
                           const QString& desc);
    void appointmentDeleted(const QString& key);
    // An appointment as the file holds it: its day, begin time and description.
    struct StoredAppointment {
        QString day, beginTime, desc;
    };
    // Every appointment the file now holds under a key, after one of them was stored or deleted.
    // Rows may share a key (files of other tools hold such rows), so the index keeps exactly
    // these for it; none: the key is gone.
    void appointmentsOfKey(const QString& key, const QList<StoredAppointment>& stored);

Q_SIGNALS:
    // After each batch of rows read: rows read so far of all rows.
    void buildProgress(qint64 done, qint64 total);
    // The index is built; searches answer from it now.
    void ready();
    void buildFailed(const QString& text);
    // What a search finds may have changed: a write was applied, or a new index took over.
    void contentChanged();

private:
    using Write = std::function<void(IndexDatabase&)>;

    void startBuild();
    void finishBuild(quint64 generation, std::shared_ptr<IndexDatabase> built,
                     const QString& failure);
    void apply(const Write& write);

    QString m_path;
    State m_state = State::Idle;
    QString m_failureText;
    std::shared_ptr<IndexDatabase> m_index;
    // Writes told while the current build runs, for the index it makes.
    std::vector<Write> m_pending;
    // The build threads by their generation; the highest is the current one, older ones were
    // asked to stop. Each is joined when its last word arrives, the rest on destruction.
    std::map<quint64, std::jthread> m_workers;
    quint64 m_generation = 0;
};

} // namespace qm::search
