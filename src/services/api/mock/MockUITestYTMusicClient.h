#pragma once

// The music client of UI-test mode: answers every operation from fixed
// fixtures after a short wait on its clock, so a UI test first sees a page
// loading and then the same content every time. It sends nothing, needs no
// sign-in, keeps no cache, writes nothing and never logs.
//
// The fixtures are the built-in catalogue unless a test puts JSON into
// "MOCK_HOME_SECTIONS", "MOCK_PLAYLISTS" or "MOCK_SEARCH_RESULTS" (read once,
// at construction) or "MOCK_ACCOUNTS" (read at each account-list call).
// "MOCK_ACCOUNT_LOADING_DELAY" = "true" slows the account list down ("hold"
// keeps it back until the variable changes),
// "MOCK_PODCASTS_REGION_UNAVAILABLE" = "true" fails the podcasts page with
// HTTP 404, "MOCK_PODCASTS_EMPTY" = "true" answers it with no shelves and
// "MOCK_NEXT_PAGE_FAILURE" makes every further page of a feed, a search, a
// playlist or a show misbehave (MockNextPages.h), "MOCK_NEXT_PAGE_DELAY" = milliseconds is how
// long a search's further page takes; all are read at each call. Unusable fixture JSON
// falls back to the built-in data without a word. Main thread only.
//
// Every paged feed and every filtered search has further pages, as a real
// account's have: two, then the end. A feed's first page starts its further
// pages again. A fixture from the environment is the whole of what it
// replaces: Home and Explore from "MOCK_HOME_SECTIONS", and the filtered
// searches over "MOCK_SEARCH_RESULTS", have no further page. The library
// holds one playlist more than the built-in ones, whose page has two further
// pages ("MOCK_PLAYLISTS" replaces both), and one album more than the
// saved ones, whose page has two further pages; the podcast shelves' first
// show has two further pages of episodes.

#include "async/Clock.h"
#include "async/Task.h"
#include "models/JsonValue.h"
#include "models/PageTokens.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/mock/MockNextPages.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tamro {

class MockUITestYTMusicClient final : public YTMusicClientProtocol
{
public:
    // The value of one environment variable, or nothing when it is not set.
    using Environment = std::function<std::optional<QString>(const QString &name)>;

    static constexpr Duration standardWait = std::chrono::milliseconds(100);
    static constexpr Duration suggestionsWait = std::chrono::milliseconds(50);
    static constexpr Duration slowAccountsWait = std::chrono::milliseconds(800);
    // The further pages of each paged feed and filtered search.
    static constexpr int furtherPages = 2;
    // The results of a filtered search's further page.
    static constexpr int furtherSearchResults = 20;

    static const QString googleEmail;
    static const QString createdPlaylistId;
    static const QString mixContinuationToken;
    // The library's playlist that has further pages (beside the built-in
    // playlists only): pages of this many tracks, two further, then the end.
    static const QString pagedPlaylistId;
    static constexpr int pagedPlaylistPageTracks = 20;
    static Playlist pagedPlaylist();
    // The library's album that has further pages (beside the saved albums,
    // which have none), paged as the playlist is.
    static const QString pagedAlbumId;
    static Album pagedAlbum();
    // The podcast shelves' first show, whose episodes have further pages:
    // pages of this many, two further, then the end (every other show has
    // none).
    static const QString pagedShowId;
    static constexpr int pagedShowPageEpisodes = 12;
    // Page `page` (from 0) of the paged show's episodes.
    static QList<PodcastEpisode> showEpisodes(int page);

    // Reads the process environment at each call.
    static Environment processEnvironment();

    // Reads the construction-time fixtures from `environment`; waits sleep on
    // `clock`. Both must outlive the client.
    explicit MockUITestYTMusicClient(Clock &clock = Clock::system(), Environment environment = processEnvironment());

    MockUITestYTMusicClient(const MockUITestYTMusicClient &) = delete;
    MockUITestYTMusicClient &operator=(const MockUITestYTMusicClient &) = delete;

    // Each further page asked for (a feed's by its name, the first page it
    // follows and its number; a search's by its token), with how often: what
    // a test of paging reads.
    const QHash<QString, int> &furtherPageRequests() const { return m_furtherPageRequests; }
    // The next page each further page served offered (by the name it is
    // counted under when asked for): a list that pages to its end asks for
    // every one.
    const QSet<QString> &furtherPagesOffered() const { return m_furtherPagesOffered; }

    // The fixtures read at construction; they never change afterwards.
    const QList<HomeSection> &homeSections() const { return m_homeSections; }
    const QList<HomeSection> &exploreSections() const { return m_exploreSections; }
    const SearchResponse &searchResults() const { return m_searchResults; }
    const QList<Playlist> &playlists() const { return m_playlists; }

    // ---- Built-in catalogue (deterministic, built anew at each call) -------
    static QList<Song> defaultSongs(int count);
    static QList<Album> defaultAlbums(int count);
    static QList<Playlist> defaultPlaylists();
    static QList<HomeSection> defaultHomeSections();
    // Further page `page` (from 1) of the feed named `feed` ("home", …).
    static QList<HomeSection> furtherHomeSections(const QString &feed, int page);
    static QList<PodcastSection> defaultPodcastSections();
    static QList<PodcastSection> furtherPodcastSections(int page);
    static SearchResponse defaultSearchResults();
    // Saved albums of the library page, each with its "OLAK…" target id.
    static QList<Album> defaultLibraryAlbums();

    // ---- "MOCK_SEARCH_RESULTS" ---------------------------------------------
    // Nothing when the variable is absent, not JSON or not an object.
    static std::optional<SearchResponse> parseSearchResults(const Environment &environment);
    static std::optional<SearchResultItem> parseSearchItem(const JsonValue &object);
    static std::optional<Song> parseSearchSong(const JsonValue &object,
                                               std::optional<MusicVideoType> defaultMusicVideoType);
    static std::optional<Album> parseSearchAlbum(const JsonValue &object);
    static std::optional<Artist> parseSearchArtist(const JsonValue &object, ArtistProfileKind profileKind);
    static std::optional<Playlist> parseSearchPlaylist(const JsonValue &object);
    static std::optional<PodcastShow> parseSearchPodcastShow(const JsonValue &object);
    static std::optional<PodcastEpisode> parseSearchPodcastEpisode(const JsonValue &object);
    static QStringList parseArtistNames(const JsonValue &object);
    // Lenient value readers of the search fixture: an absent value or one of
    // another kind gives nothing.
    static std::optional<QUrl> parseURL(const JsonValue &value);
    // Numbers truncate toward zero when they fit 64 bits; strings must be
    // whole decimal integers.
    static std::optional<qint64> parseInt(const JsonValue &value);
    static std::optional<double> parseDouble(const JsonValue &value);

    // ---- "MOCK_HOME_SECTIONS", "MOCK_PLAYLISTS", "MOCK_ACCOUNTS" -------------
    // Nothing when the variable is absent, not JSON, or not an array of
    // objects only; otherwise the readable elements, possibly none.
    static std::optional<QList<HomeSection>> parseHomeSections(const Environment &environment);
    static std::optional<QList<Playlist>> parsePlaylists(const Environment &environment);
    static std::optional<QList<UserAccount>> parseAccounts(const Environment &environment);

    // A saved album as its playlist page shows it.
    static Playlist playlist(const Album &album);
    // The id that saves a playlist page to the library or removes it.
    static std::optional<QString> libraryTargetId(const Playlist &playlist, const std::optional<Album> &libraryAlbum);

    // ---- YTMusicClientProtocol ----------------------------------------------
    Task<HomeResponse> getHome(bool forceRefresh) override;
    Task<std::optional<QList<HomeSection>>> getHomeContinuation() override;
    bool hasMoreHomeSections() const override;
    Task<HomeResponse> getExplore() override;
    Task<std::optional<QList<HomeSection>>> getExploreContinuation() override;
    bool hasMoreExploreSections() const override;
    Task<HomeResponse> getCharts() override;
    Task<std::optional<QList<HomeSection>>> getChartsContinuation() override;
    bool hasMoreChartsSections() const override;
    Task<HomeResponse> getMoodsAndGenres() override;
    Task<std::optional<QList<HomeSection>>> getMoodsAndGenresContinuation() override;
    bool hasMoreMoodsAndGenresSections() const override;
    Task<HomeResponse> getNewReleases() override;
    Task<std::optional<QList<HomeSection>>> getNewReleasesContinuation() override;
    bool hasMoreNewReleasesSections() const override;
    Task<HomeResponse> getHistory() override;
    Task<std::optional<QList<HomeSection>>> getHistoryContinuation() override;
    bool hasMoreHistorySections() const override;
    Task<QList<PodcastSection>> getPodcasts() override;
    Task<std::optional<QList<PodcastSection>>> getPodcastsContinuation() override;
    bool hasMorePodcastsSections() const override;
    Task<PodcastShowDetail> getPodcastShow(QString browseId) override;
    Task<PodcastEpisodesContinuation> getPodcastEpisodesContinuation(QString token) override;

    Task<SearchResponse> search(QString query) override;
    Task<QList<Song>> searchSongs(QString query) override;
    Task<SearchResponse> searchSongsWithPagination(QString query) override;
    Task<SearchResponse> searchVideos(QString query) override;
    Task<SearchResponse> searchAlbums(QString query) override;
    Task<SearchResponse> searchArtists(QString query) override;
    Task<SearchResponse> searchProfiles(QString query) override;
    Task<SearchResponse> searchFeaturedPlaylists(QString query) override;
    Task<SearchResponse> searchCommunityPlaylists(QString query) override;
    Task<SearchResponse> searchPodcasts(QString query) override;
    Task<SearchResponse> searchEpisodes(QString query) override;
    Task<SearchResponse> getSearchContinuation(QString token) override;

    void resetSessionStateForAccountSwitch() override;

    Task<QList<SearchSuggestion>> getSearchSuggestions(QString query) override;

    Task<LibraryContentParser::LibraryContent> getLibraryContent() override;
    Task<PlaylistTracksResponse> getPlaylist(QString id) override;
    Task<QList<Song>> getPlaylistAllTracks(QString playlistId) override;
    Task<PlaylistContinuationResponse> getPlaylistContinuation(QString token, bool requiresAuth) override;

    Task<ArtistDetail> getArtist(QString id) override;
    Task<QList<Song>> getArtistSongs(QString browseId, std::optional<QString> params) override;
    Task<QList<Album>> getArtistDiscography(QString browseId, std::optional<QString> params) override;
    Task<QList<ArtistEpisode>> getArtistEpisodesList(QString browseId, std::optional<QString> params) override;

    Task<void> rateSong(QString videoId, LikeStatus rating) override;
    Task<void> editSongLibraryStatus(QStringList feedbackTokens) override;
    Task<void> subscribeToPlaylist(QString playlistId) override;
    Task<void> deletePlaylist(QString playlistId) override;
    Task<AddToPlaylistMenu> getAddToPlaylistOptions(QString videoId) override;
    Task<void> addSongToPlaylist(QString videoId, QString playlistId, bool allowDuplicate) override;
    Task<void> removeSongFromPlaylist(QString videoId, QString setVideoId, QString playlistId) override;
    Task<QString> createPlaylist(QString title, std::optional<QString> description, PlaylistPrivacyStatus privacyStatus,
                                 QStringList videoIds) override;
    Task<void> unsubscribeFromPlaylist(QString playlistId) override;
    Task<void> subscribeToPodcast(QString showId) override;
    Task<void> unsubscribeFromPodcast(QString showId) override;
    Task<void> subscribeToArtist(QString channelId) override;
    Task<void> unsubscribeFromArtist(QString channelId) override;

    Task<Lyrics> getLyrics(QString videoId) override;
    Task<LyricResult> getTimedLyrics(QString videoId) override;
    Task<Song> getSong(QString videoId) override;
    Task<QList<Song>> getRadioQueue(QString videoId) override;
    Task<RadioQueueResult> getMixQueue(QString playlistId, std::optional<QString> startVideoId) override;
    Task<RadioQueueResult> getMixQueueContinuation(QString continuationToken) override;
    Task<HomeResponse> getMoodCategory(QString browseId, std::optional<QString> params) override;

    using YTMusicClientProtocol::fetchAccountsList;
    Task<AccountsListResponse> fetchAccountsList(bool allowGuestMode) override;

private:
    // Sleeps on the clock; a cancelled sleep ends the wait early, never the
    // operation.
    Task<void> pause(Duration duration);
    // The result kinds a filtered search keeps.
    struct ResultKinds
    {
        bool songs = false;
        bool videos = false;
        bool albumsAndAudiobooks = false;
        bool artists = false;
        bool profiles = false;
        bool playlists = false;
        bool podcastShows = false;
        bool podcastEpisodes = false;
    };
    // The search fixture reduced to the given kinds; the token of its first
    // further page when it holds a result.
    SearchResponse filteredResults(const QString &filter) const;
    // The paged feeds, each counting the further pages it served.
    enum class Feed { home, explore, charts, moodsAndGenres, newReleases, history, podcasts };
    // A first page starts the feed's further pages again: the next page
    // its last load offered is no more.
    void firstPageServed(Feed feed);
    // What further page `page` of the feed's current load is counted under.
    QString furtherPageKey(Feed feed, int page) const;
    bool hasMore(Feed feed) const { return m_feedPaging[size_t(feed)].next.has_value(); }
    // After the wait: what the feed's next further page holds, nothing past
    // the last or where the feed's rule ends it; fails while further pages
    // are switched to fail.
    Task<std::optional<mocknextpages::Served>> nextFurtherPage(Feed feed);
    // Further page `page` came with those sections: the feed's next page, if any.
    void furtherPageServed(Feed feed, int page, const mocknextpages::Served &served, const QStringList &sections);
    Task<std::optional<QList<HomeSection>>> furtherHomePage(Feed feed, const char *name);
    // Throws the HTTP 404 of a failing further page while the switch is on.
    void failWhileNextPagesFail() const;
    Duration searchPageWait() const;
    // A further page's token for its next page, when it has one, offered.
    void offer(const std::optional<QString> &token);
    // A library album, else a playlist of the fixture, else a stand-in.
    PlaylistTracksResponse playlistPage(const QString &id) const;

    Clock &m_clock;
    // Expires with the client: a call whose wait outlived it ends cancelled
    // instead of reading a destroyed client.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    Environment m_environment;
    QList<HomeSection> m_homeSections;
    QList<HomeSection> m_exploreSections;
    SearchResponse m_searchResults;
    QList<Playlist> m_playlists;
    // A feed's next further page, and its rule (PageTokens) over the keys
    // its pages are counted under.
    struct FeedPaging
    {
        std::optional<int> next = 1;
        PageTokens tokens{QString()};
    };
    std::array<FeedPaging, 7> m_feedPaging{};
    std::array<int, 7> m_firstPagesServed{};
    QHash<QString, int> m_furtherPageRequests;
    QSet<QString> m_furtherPagesOffered;
    // The feeds a fixture gives whole, and whether the search results are one.
    QList<Feed> m_fixedFeeds;
    bool m_searchFromFixture = false;
    bool m_playlistsFromFixture = false;
};

} // namespace tamro
