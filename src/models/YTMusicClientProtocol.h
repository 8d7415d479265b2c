#pragma once

// The one interface through which features reach the music service. The real
// client and the UI-test mock client implement it; features hold it, never a
// concrete client. Every member is called on the main thread. Asynchronous
// members may fail with the client's error or with a cancellation error.
//
// Arguments are taken by value: they are coroutine parameters and must stay
// alive across suspensions.

#include "async/Lifetime.h"
#include "async/Task.h"
#include "models/Album.h"
#include "models/HomeSection.h"
#include "models/Lyrics.h"
#include "models/Playlist.h"
#include "models/Podcast.h"
#include "models/SearchResponse.h"
#include "models/Song.h"
#include "models/UserAccount.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamro {

// Result types defined with the response parsers, the artist page and the
// lyrics lookup.
struct ArtistDetail;
struct PlaylistContinuationResponse;
struct RadioQueueResult;
namespace LibraryContentParser {
struct LibraryContent;
}

class YTMusicClientProtocol
{
public:
    virtual ~YTMusicClientProtocol() = default;

    // What a spawned task holds the client by (LiveRef): a test's fake, or
    // a client replaced, may go before the task's next turn.
    const LifeToken &lifeToken() const { return m_lifeToken; }

    // Browse feeds: a first page, the next page (nothing when there is none)
    // and whether a further page is known.
    virtual Task<HomeResponse> getHome(bool forceRefresh) = 0;
    virtual Task<std::optional<QList<HomeSection>>> getHomeContinuation() = 0;
    virtual bool hasMoreHomeSections() const = 0;

    virtual Task<HomeResponse> getExplore() = 0;
    virtual Task<std::optional<QList<HomeSection>>> getExploreContinuation() = 0;
    virtual bool hasMoreExploreSections() const = 0;

    virtual Task<HomeResponse> getCharts() = 0;
    virtual Task<std::optional<QList<HomeSection>>> getChartsContinuation() = 0;
    virtual bool hasMoreChartsSections() const = 0;

    virtual Task<HomeResponse> getMoodsAndGenres() = 0;
    virtual Task<std::optional<QList<HomeSection>>> getMoodsAndGenresContinuation() = 0;
    virtual bool hasMoreMoodsAndGenresSections() const = 0;

    virtual Task<HomeResponse> getNewReleases() = 0;
    virtual Task<std::optional<QList<HomeSection>>> getNewReleasesContinuation() = 0;
    virtual bool hasMoreNewReleasesSections() const = 0;

    virtual Task<HomeResponse> getHistory() = 0;
    virtual Task<std::optional<QList<HomeSection>>> getHistoryContinuation() = 0;
    virtual bool hasMoreHistorySections() const = 0;

    virtual Task<QList<PodcastSection>> getPodcasts() = 0;
    virtual Task<std::optional<QList<PodcastSection>>> getPodcastsContinuation() = 0;
    virtual bool hasMorePodcastsSections() const = 0;

    virtual Task<PodcastShowDetail> getPodcastShow(QString browseId) = 0;
    virtual Task<PodcastEpisodesContinuation> getPodcastEpisodesContinuation(QString token) = 0;

    // Search.
    virtual Task<SearchResponse> search(QString query) = 0;
    virtual Task<QList<Song>> searchSongs(QString query) = 0;
    virtual Task<SearchResponse> searchSongsWithPagination(QString query) = 0;
    virtual Task<SearchResponse> searchVideos(QString query) = 0;
    virtual Task<SearchResponse> searchAlbums(QString query) = 0;
    virtual Task<SearchResponse> searchArtists(QString query) = 0;
    virtual Task<SearchResponse> searchProfiles(QString query) = 0;
    virtual Task<SearchResponse> searchFeaturedPlaylists(QString query) = 0;
    virtual Task<SearchResponse> searchCommunityPlaylists(QString query) = 0;
    virtual Task<SearchResponse> searchPodcasts(QString query) = 0;
    virtual Task<SearchResponse> searchEpisodes(QString query) = 0;
    virtual Task<SearchResponse> getSearchContinuation(QString token) = 0;

    // Drops continuation tokens and cached responses of the previous account.
    virtual void resetSessionStateForAccountSwitch() = 0;

    virtual Task<QList<SearchSuggestion>> getSearchSuggestions(QString query) = 0;

    // Library and playlists.
    virtual Task<LibraryContentParser::LibraryContent> getLibraryContent() = 0;
    virtual Task<PlaylistTracksResponse> getPlaylist(QString id) = 0;
    virtual Task<QList<Song>> getPlaylistAllTracks(QString playlistId) = 0;
    virtual Task<PlaylistContinuationResponse> getPlaylistContinuation(QString token, bool requiresAuth) = 0;

    // Artist pages.
    virtual Task<ArtistDetail> getArtist(QString id) = 0;
    virtual Task<QList<Song>> getArtistSongs(QString browseId, std::optional<QString> params) = 0;
    virtual Task<QList<Album>> getArtistDiscography(QString browseId, std::optional<QString> params) = 0;
    virtual Task<QList<ArtistEpisode>> getArtistEpisodesList(QString browseId, std::optional<QString> params) = 0;

    // Changes of the user's content.
    virtual Task<void> rateSong(QString videoId, LikeStatus rating) = 0;
    virtual Task<void> editSongLibraryStatus(QStringList feedbackTokens) = 0;
    virtual Task<void> subscribeToPlaylist(QString playlistId) = 0;
    virtual Task<void> deletePlaylist(QString playlistId) = 0;
    virtual Task<AddToPlaylistMenu> getAddToPlaylistOptions(QString videoId) = 0;
    virtual Task<void> addSongToPlaylist(QString videoId, QString playlistId, bool allowDuplicate) = 0;
    virtual Task<void> removeSongFromPlaylist(QString videoId, QString setVideoId, QString playlistId) = 0;
    // Yields the new playlist's id.
    virtual Task<QString> createPlaylist(QString title, std::optional<QString> description,
                                         PlaylistPrivacyStatus privacyStatus, QStringList videoIds) = 0;
    virtual Task<void> unsubscribeFromPlaylist(QString playlistId) = 0;
    virtual Task<void> subscribeToPodcast(QString showId) = 0;
    virtual Task<void> unsubscribeFromPodcast(QString showId) = 0;
    virtual Task<void> subscribeToArtist(QString channelId) = 0;
    virtual Task<void> unsubscribeFromArtist(QString channelId) = 0;

    // Lyrics, songs and queues.
    virtual Task<Lyrics> getLyrics(QString videoId) = 0;
    virtual Task<LyricResult> getTimedLyrics(QString videoId) = 0;
    virtual Task<Song> getSong(QString videoId) = 0;
    virtual Task<QList<Song>> getRadioQueue(QString videoId) = 0;
    virtual Task<RadioQueueResult> getMixQueue(QString playlistId, std::optional<QString> startVideoId) = 0;
    virtual Task<RadioQueueResult> getMixQueueContinuation(QString continuationToken) = 0;
    virtual Task<HomeResponse> getMoodCategory(QString browseId, std::optional<QString> params) = 0;

    // Accounts. `allowGuestMode` lets a signed-in user in guest mode still
    // send the session for this one read.
    virtual Task<AccountsListResponse> fetchAccountsList(bool allowGuestMode) = 0;

    // The account service's read: never in guest mode. Implementations that
    // override the overload above bring this one in with a using-declaration.
    Task<AccountsListResponse> fetchAccountsList() { return fetchAccountsList(false); }

protected:
    YTMusicClientProtocol() = default;
    YTMusicClientProtocol(const YTMusicClientProtocol &) = default;
    YTMusicClientProtocol &operator=(const YTMusicClientProtocol &) = default;

private:
    LifeToken m_lifeToken;
};

} // namespace tamro
