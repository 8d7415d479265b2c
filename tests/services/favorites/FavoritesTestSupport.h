#pragma once

#include "async/ManualClock.h"
#include "models/FavoriteItem.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "services/favorites/FavoritesFolder.h"
#include "services/favorites/FavoritesManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <mutex>

namespace tamro::test {

inline FavoriteItem songFavorite(const QString &videoId, double pinnedAt = 700000000.25)
{
    Song song;
    song.id = videoId;
    song.videoId = videoId;
    song.title = QStringLiteral("Song ") + videoId;
    return FavoriteItem{QUuid::createUuid(), Timestamp{pinnedAt}, FavoriteItem::ItemType::song(song)};
}

inline FavoriteItem artistFavorite(const QString &id)
{
    Artist artist;
    artist.id = id;
    artist.name = QStringLiteral("Artist ") + id;
    return FavoriteItem{QUuid::createUuid(), Timestamp{700000001.5}, FavoriteItem::ItemType::artist(artist)};
}

inline FavoritesList listOf(const QList<FavoriteItem> &items, const QList<QByteArray> &kept = {})
{
    return FavoritesList{items, kept};
}

inline QStringList contentIds(const QList<FavoriteItem> &items)
{
    QStringList ids;
    for (const FavoriteItem &item : items)
        ids.append(item.contentId());
    return ids;
}

inline void pump()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::sendPostedEvents();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// The JSON values of an array file, each as a QJsonValue (for JSON equality).
inline QJsonArray jsonArray(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).array();
}

inline QStringList filesIn(const QString &directory)
{
    QStringList names = QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A folder whose operations can be refused: by a predicate, or as a crash
// at the k-th operation (the k-th itself refused, or carried out, and every
// later one refused). The store's debounced saves call it from their own
// thread: admissions are serialised.
class ScriptedFolder : public FavoritesFolder
{
public:
    using FavoritesFolder::FavoritesFolder;

    std::function<bool(Operation, const QString &)> refuse;
    int crashAt = 0;  // 1-based; 0: never
    bool crashAfter = false;
    int operations = 0;
    bool crashed = false;

protected:
    bool admit(Operation operation, const QString &path) override
    {
        const std::lock_guard lock(m_mutex);
        if (crashed)
            return false;
        ++operations;
        if (crashAt > 0 && operations == crashAt) {
            crashed = true;
            return crashAfter;
        }
        return !(refuse && refuse(operation, path));
    }

private:
    std::mutex m_mutex;
};

// A store on a temporary folder (or in memory) with a manual clock.
struct StoreFixture
{
    QTemporaryDir dir;
    ManualClock clock;
    ScriptedFolder *folder = nullptr;
    std::unique_ptr<FavoritesManager> store;

    explicit StoreFixture(bool skipPersistence = false) { rebuild(skipPersistence); }

    void rebuild(bool skipPersistence = false, bool uiTestMode = false)
    {
        store.reset();
        auto owned = std::make_unique<ScriptedFolder>(dir.path());
        folder = owned.get();
        store = std::make_unique<FavoritesManager>(std::move(owned), skipPersistence, uiTestMode, clock);
    }
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    QString scopeFile(const QString &scope) const { return path(QStringLiteral("favorites-") + scope + ".json"); }
    void settle(std::chrono::milliseconds step = std::chrono::milliseconds(100))
    {
        pump();
        clock.advance(step);
        drainSaves();
    }
    // Lets the background saves handed over so far finish and report back.
    void drainSaves()
    {
        pump();
        store->waitForBackgroundSaves();
        pump();
    }
};

} // namespace tamro::test
