#pragma once

// Every finished play not yet settled with the scrobbling services, kept in
// "scrobble-queue.json" so plays made offline survive a restart. Main thread
// only; every change rewrites the whole file atomically.

#include "async/Clock.h"
#include "services/scrobbling/ScrobbleTypes.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tamro {

class ScrobbleQueue
{
public:
    static constexpr double maxAgeSeconds = 14 * 24 * 60 * 60;

    // The product's data folder ("~/.local/share/Tamro").
    static QString defaultDirectory();

    // An empty `directory` means the default one. `clock` gives the wall
    // time for pruning and for the name of a corrupt file's copy.
    explicit ScrobbleQueue(const QString &directory = {}, const Clock &clock = Clock::system());
    ScrobbleQueue(const ScrobbleQueue &) = delete;
    ScrobbleQueue &operator=(const ScrobbleQueue &) = delete;

    const QList<ScrobbleTrack> &items() const { return m_items; }
    const QString &filePath() const { return m_filePath; }
    // False when a damaged file could not be set aside: this run keeps the
    // queue in memory and never writes over that file.
    bool isPersistent() const { return m_persistent; }

    void enqueue(const ScrobbleTrack &track);
    void markCompleted(const QSet<QUuid> &ids);
    // Drops entries that started more than 14 days ago; returns how many.
    int pruneExpired();

private:
    void load();
    // Keeps the damaged file as "<name>.corrupt-<UTC yyyyMMddTHHmmss>":
    // renamed when nothing was read from it, copied otherwise.
    bool setAside(bool nothingLoaded);
    void save();

    const Clock &m_clock;
    QString m_filePath;
    QList<ScrobbleTrack> m_items;
    bool m_persistent = true;
};

} // namespace tamro
