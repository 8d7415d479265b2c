#pragma once

// Stand-ins for the playlist page's client and like store.

#include "playlist/PlaylistLikesPort.h"
#include "services/api/parsers/PlaylistParser.h"
#include "support/ScriptedMusicClient.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tamro::test {

// A recorded playlist page's track shelf.
inline QJsonObject playlistShelfOf(const QJsonObject &page)
{
    return page.value("contents")
        .toObject()
        .value("twoColumnBrowseResultsRenderer")
        .toObject()
        .value("secondaryContents")
        .toObject()
        .value("sectionListRenderer")
        .toObject()
        .value("contents")
        .toArray()
        .at(0)
        .toObject()
        .value("musicPlaylistShelfRenderer")
        .toObject();
}

// The playlist reads and the entry removal are held like the feed calls.
// A continuation records its cursor and "auth" or "anon".
class PlaylistClient : public ScriptedMusicClient
{
public:
    using ScriptedMusicClient::ScriptedMusicClient;

    Task<PlaylistTracksResponse> getPlaylist(QString id) override
    {
        return hold<PlaylistTracksResponse>(QStringLiteral("getPlaylist"), {id});
    }
    Task<QList<Song>> getPlaylistAllTracks(QString id) override
    {
        return hold<QList<Song>>(QStringLiteral("getPlaylistAllTracks"), {id});
    }
    Task<PlaylistContinuationResponse> getPlaylistContinuation(QString token, bool requiresAuth) override
    {
        return hold<PlaylistContinuationResponse>(QStringLiteral("getPlaylistContinuation"),
                                                  {token, requiresAuth ? QStringLiteral("auth") : QStringLiteral("anon")});
    }
    Task<Song> getSong(QString videoId) override { return hold<Song>(QStringLiteral("getSong"), {videoId}); }
    Task<void> removeSongFromPlaylist(QString videoId, QString setVideoId, QString playlistId) override
    {
        return hold<void>(QStringLiteral("removeSongFromPlaylist"), {videoId, setVideoId, playlistId});
    }
};

// A like store whose scopes are counted and whose reconciliations the test
// gives. Without a scripted answer a reconciliation keeps the fetched songs,
// marked liked.
class ScriptedLikes : public PlaylistLikesPort
{
public:
    QString account = QStringLiteral("primary");
    std::uint64_t scopeGeneration = 1;
    QList<LikedMusicRequestSnapshot> opened;
    QList<LikedMusicRequestSnapshot> closed;
    // The next reconciliations, in order.
    QList<LikedMusicReconciliation> reconciliations;
    QList<bool> deduplicatingFlags;
    QHash<QString, LikeStatus> statuses;
    std::optional<LikeStatusEventBatch> batch;

    QString activeAccountID() const override { return account; }
    std::uint64_t requestScopeGeneration() const override { return scopeGeneration; }
    LikedMusicRequestSnapshot beginLikedMusicRequest() override
    {
        opened.append({account, scopeGeneration, std::uint64_t(opened.size() + 1)});
        return opened.last();
    }
    void finishLikedMusicRequest(const LikedMusicRequestSnapshot &snapshot) override { closed.append(snapshot); }
    std::optional<LikedMusicReconciliation> reconcileLikedMusicTracks(const QList<Song> &tracks,
                                                                      const LikedMusicRequestSnapshot &snapshot,
                                                                      bool deduplicating) override
    {
        if (snapshot.accountID != account || snapshot.scopeGeneration != scopeGeneration)
            return std::nullopt;
        deduplicatingFlags.append(deduplicating);
        if (!reconciliations.isEmpty())
            return reconciliations.takeFirst();
        LikedMusicReconciliation r;
        for (Song song : tracks) {
            song.likeStatus = LikeStatus::like;
            r.reconciledTracks.append(song);
        }
        return r;
    }
    std::optional<LikeStatus> status(const QString &videoId, const QString &) const override
    {
        const auto found = statuses.constFind(videoId);
        return found == statuses.cend() ? std::nullopt : std::optional(*found);
    }
    std::optional<LikeStatusEventBatch> lastLikeEventBatch() const override { return batch; }

    // Every opened scope closed exactly once, and nothing else closed.
    bool balanced() const
    {
        if (opened.size() != closed.size())
            return false;
        for (const auto &snapshot : opened) {
            if (closed.count(snapshot) != 1)
                return false;
        }
        return true;
    }
    // Switches the account, as a sign-in to another one does.
    void switchAccount(const QString &to)
    {
        account = to;
        ++scopeGeneration;
    }
};

} // namespace tamro::test
