/*
 * Sends the changes a user makes to ratings, the library, playlists and subscriptions, and reads
 * the accounts list. Each change builds a small JSON body, awaits sendMutation and then
 * invalidates cached responses, so a failed request throws past the invalidation and leaves the
 * cache as it was. Ids are brought into the form the endpoint takes before sending: playlist ids
 * lose their VL prefix and podcast show ids are turned into playlist ids.
 */
#include "services/api/YTMusicClient.h"

#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/AccountsListParser.h"

#include <QJsonArray>

namespace tamro {

namespace {

QString likeEndpointFor(LikeStatus rating)
{
    // There is no default case, so a compiler that checks enum switches can point here when a
    // rating is added. A value outside the enum falls through to the last return and removes the
    // rating.
    switch (rating) {
    case LikeStatus::like:
        return QStringLiteral("like/like");
    case LikeStatus::dislike:
        return QStringLiteral("like/dislike");
    case LikeStatus::indifferent:
        return QStringLiteral("like/removelike");
    }
    return QStringLiteral("like/removelike");
}

// Shared by playlists and podcasts, which are added and removed through the same like endpoints as
// songs but with a playlistId as target.
QJsonObject playlistTargetBody(const QString &playlistId)
{
    return QJsonObject{{QStringLiteral("target"), QJsonObject{{QStringLiteral("playlistId"), playlistId}}}};
}

QJsonObject channelIdsBody(const QString &channelId)
{
    return QJsonObject{{QStringLiteral("channelIds"), QJsonArray{channelId}}};
}

} // namespace

// Turns a browse id into the bare id that mutation and queue bodies carry: "VLPL12" becomes
// "PL12", and "PL12" stays as it is. Only one prefix is removed, and the test is case-sensitive.
QString YTMusicClient::playlistIdWithoutVL(const QString &id)
{
    return id.startsWith(QLatin1String("VL")) ? id.mid(2) : id;
}

// Swaps the MPSPP prefix for a P in front of the rest. For "MPSPPLabc" the rest is "Labc" and the
// result is "PLabc". Ids without the prefix are returned unchanged, whereas a bare "MPSPP" or a
// rest such as "Xabc" throws invalidInput.
QString YTMusicClient::convertPodcastShowIdToPlaylistId(const QString &showId)
{
    static const QLatin1String prefix("MPSPP");
    if (!showId.startsWith(prefix)) {
        apilog::warning("ShowId does not have MPSPP prefix, using as-is");
        // The warning leaves the id out; it appears only at debug level.
        apilog::debug("Show id used as-is: %s", qUtf8Printable(showId));
        return showId;
    }
    const QString rest = showId.mid(prefix.size());
    if (rest.isEmpty()) {
        apilog::warning("Invalid podcast show ID (missing suffix after MPSPP)");
        throw YTMusicError::invalidInput(QStringLiteral("Invalid podcast show ID: ") + showId);
    }
    // The L is needed because the result is meant to begin with "PL", and only the P is added
    // here.
    if (!rest.startsWith(QLatin1Char('L'))) {
        apilog::warning("Invalid podcast show ID (suffix must start with 'L')");
        throw YTMusicError::invalidInput(QStringLiteral("Invalid podcast show ID format: ") + showId);
    }
    return QLatin1Char('P') + rest;
}

// Common path for changes. No ttl is set, and the idempotent flag is handed to request; callers
// pass false where repeating the call could apply the change twice.
Task<SharedJson> YTMusicClient::sendMutation(QString endpoint, QJsonObject body, bool idempotent)
{
    RequestOptions options;
    options.idempotent = idempotent;
    co_return co_await request(std::move(endpoint), std::move(body), options);
}

Task<void> YTMusicClient::rateSong(QString videoId, LikeStatus rating)
{
    apilog::debug("Rating song %s with %s", qUtf8Printable(videoId), qUtf8Printable(rawValue(rating)));
    const QJsonObject target{{QStringLiteral("videoId"), videoId}};
    const QJsonObject body{{QStringLiteral("target"), target}};
    co_await sendMutation(likeEndpointFor(rating), body);
    apilog::debug("Successfully rated song %s", qUtf8Printable(videoId));
    // Reached only after the service accepted the rating, so cached pages are not dropped for a
    // change that failed.
    m_cache.invalidateMutationCaches();
}

Task<void> YTMusicClient::editSongLibraryStatus(QStringList feedbackTokens)
{
    // An empty list is logged and ends the task normally, so the caller sees no exception and
    // nothing is sent.
    if (feedbackTokens.isEmpty()) {
        apilog::error("No feedback tokens provided for library edit");
        co_return;
    }
    apilog::info("Editing song library status with %lld tokens", qint64(feedbackTokens.size()));
    const QJsonObject body{{QStringLiteral("feedbackTokens"), QJsonArray::fromStringList(feedbackTokens)}};
    co_await sendMutation(QStringLiteral("feedback"), body);
    apilog::info("Successfully edited library status");
    m_cache.invalidateMutationCaches();
}

Task<void> YTMusicClient::subscribeToPlaylist(QString playlistId)
{
    apilog::debug("Adding playlist to library: %s", qUtf8Printable(playlistId));
    // Saving a playlist is a like on its id. The id may come with or without the VL prefix.
    co_await sendMutation(QStringLiteral("like/like"), playlistTargetBody(playlistIdWithoutVL(playlistId)));
    apilog::debug("Successfully added playlist %s to library", qUtf8Printable(playlistId));
    // Saving or removing a playlist invalidates under "browse:", while ratings and playlist edits
    // call invalidateMutationCaches instead.
    m_cache.invalidate(QStringLiteral("browse:"));
}

Task<void> YTMusicClient::unsubscribeFromPlaylist(QString playlistId)
{
    apilog::debug("Removing playlist from library: %s", qUtf8Printable(playlistId));
    co_await sendMutation(QStringLiteral("like/removelike"), playlistTargetBody(playlistIdWithoutVL(playlistId)));
    apilog::debug("Successfully removed playlist %s from library", qUtf8Printable(playlistId));
    m_cache.invalidate(QStringLiteral("browse:"));
}

// The playlist id sits at the top level of this body, not inside a target object as in the like
// calls.
Task<void> YTMusicClient::deletePlaylist(QString playlistId)
{
    apilog::debug("Deleting playlist: %s", qUtf8Printable(playlistId));
    const QJsonObject body{{QStringLiteral("playlistId"), playlistIdWithoutVL(playlistId)}};
    co_await sendMutation(QStringLiteral("playlist/delete"), body);
    apilog::debug("Successfully deleted playlist %s", qUtf8Printable(playlistId));
    m_cache.invalidateMutationCaches();
}

Task<void> YTMusicClient::addSongToPlaylist(QString videoId, QString playlistId, bool allowDuplicate)
{
    // The service decides about duplicates; the flag sends nothing.
    Q_UNUSED(allowDuplicate);
    apilog::debug("Adding song %s to playlist %s", qUtf8Printable(videoId), qUtf8Printable(playlistId));
    const QJsonObject action{
        {QStringLiteral("action"), QStringLiteral("ACTION_ADD_VIDEO")},
        {QStringLiteral("addedVideoId"), videoId},
    };
    // The endpoint takes a list of actions, and exactly one is sent per call.
    const QJsonObject body{
        {QStringLiteral("playlistId"), playlistIdWithoutVL(playlistId)},
        {QStringLiteral("actions"), QJsonArray{action}},
    };
    // Not idempotent: a second attempt could add the song twice.
    co_await sendMutation(QStringLiteral("browse/edit_playlist"), body, false);
    apilog::debug("Successfully added song %s to playlist %s", qUtf8Printable(videoId), qUtf8Printable(playlistId));
    m_cache.invalidateMutationCaches();
}

// Uses the same edit endpoint as adding, with a remove action that carries both the video id and
// the setVideoId. Unlike adding, it leaves the idempotent argument at its declared default.
Task<void> YTMusicClient::removeSongFromPlaylist(QString videoId, QString setVideoId, QString playlistId)
{
    apilog::debug("Removing song %s from playlist %s", qUtf8Printable(videoId), qUtf8Printable(playlistId));
    const QJsonObject action{
        {QStringLiteral("action"), QStringLiteral("ACTION_REMOVE_VIDEO")},
        {QStringLiteral("removedVideoId"), videoId},
        {QStringLiteral("setVideoId"), setVideoId},
    };
    const QJsonObject body{
        {QStringLiteral("playlistId"), playlistIdWithoutVL(playlistId)},
        {QStringLiteral("actions"), QJsonArray{action}},
    };
    co_await sendMutation(QStringLiteral("browse/edit_playlist"), body);
    apilog::debug("Successfully removed song %s from playlist %s", qUtf8Printable(videoId),
            qUtf8Printable(playlistId));
    m_cache.invalidateMutationCaches();
}

Task<void> YTMusicClient::subscribeToPodcast(QString showId)
{
    apilog::debug("Subscribing to podcast: %s", qUtf8Printable(showId));
    // The conversion runs before the request, so a malformed show id fails the task with nothing
    // sent and the cache untouched.
    const QString playlistId = convertPodcastShowIdToPlaylistId(showId);
    co_await sendMutation(QStringLiteral("like/like"), playlistTargetBody(playlistId));
    apilog::debug("Successfully subscribed to podcast %s", qUtf8Printable(showId));
    m_cache.invalidate(QStringLiteral("browse:"));
}

Task<void> YTMusicClient::unsubscribeFromPodcast(QString showId)
{
    apilog::debug("Unsubscribing from podcast: %s", qUtf8Printable(showId));
    // Converts exactly as subscribing does, so both calls address the same playlist id for a given
    // show.
    const QString playlistId = convertPodcastShowIdToPlaylistId(showId);
    const QJsonObject body = playlistTargetBody(playlistId);
    apilog::debug("Calling like/removelike with playlistId=%s", qUtf8Printable(playlistId));
    co_await sendMutation(QStringLiteral("like/removelike"), body);
    apilog::debug("Successfully unsubscribed from podcast %s", qUtf8Printable(showId));
    m_cache.invalidate(QStringLiteral("browse:"));
}

Task<void> YTMusicClient::subscribeToArtist(QString channelId)
{
    apilog::debug("Subscribing to artist: %s", qUtf8Printable(channelId));
    // The channel id is sent as given, in an array of one, with no prefix handling.
    co_await sendMutation(QStringLiteral("subscription/subscribe"), channelIdsBody(channelId));
    apilog::debug("Successfully subscribed to artist %s", qUtf8Printable(channelId));
    m_cache.invalidate(QStringLiteral("browse:"));
}

Task<void> YTMusicClient::unsubscribeFromArtist(QString channelId)
{
    apilog::debug("Unsubscribing from artist: %s", qUtf8Printable(channelId));
    co_await sendMutation(QStringLiteral("subscription/unsubscribe"), channelIdsBody(channelId));
    apilog::debug("Successfully unsubscribed from artist %s", qUtf8Printable(channelId));
    m_cache.invalidate(QStringLiteral("browse:"));
}

// A read, not a change: it goes through request directly with no ttl and leaves the caches alone.
// Authentication is required whatever the flag says; allowGuestMode is only passed along in the
// options.
Task<AccountsListResponse> YTMusicClient::fetchAccountsList(bool allowGuestMode)
{
    apilog::info("Fetching accounts list");
    RequestOptions options;
    options.authPolicy = RequestAuthPolicy::required;
    options.allowGuestAuthentication = allowGuestMode;
    const SharedJson response = co_await request(QStringLiteral("account/accounts_list"), QJsonObject{}, options);
    AccountsListResponse accounts = AccountsListParser::parse(response->root());
    apilog::info("Accounts list loaded: %lld accounts", qint64(accounts.accounts.size()));
    co_return accounts;
}

} // namespace tamro
