/*
 * Feeds scripted outcomes to rateSong and keeps a list of its calls, from which a test reads how
 * many reached the client, in which order and when. The other task calls throw as soon as they are
 * made, and the plain queries answer that there is nothing more to fetch. The clock belongs to the
 * test and must outlive the client, and the client must outlive a call that is still asleep, since
 * a resumed call writes into the list.
 */
#pragma once

// A music client whose only working call is rateSong: each call is recorded
// with the clock time it started, waits its scripted delay on the test's
// clock and then succeeds or fails as scripted.

#include "async/Clock.h"
#include "async/Error.h"
#include "models/YTMusicClientProtocol.h"

#include <QList>

#include <stdexcept>

namespace tamro::test {

class ScriptedMusicClient : public YTMusicClientProtocol
{
public:
    // Appended when a call starts and completed in place when its delay ends. A call cancelled
    // during the wait keeps finished at false, while one scripted to fail still gets true: the
    // flag marks the end of the wait, not success.
    struct Call
    {
        QString videoId;
        LikeStatus rating;
        Instant startedAt;
        // Holds no meaningful time until finished is true.
        Instant finishedAt;
        bool finished = false;
    };
    // An aggregate with the delay first, so {{100ms, false}, {100ms, true}} scripts two calls of
    // which the second fails.
    struct Outcome
    {
        Duration delay = std::chrono::milliseconds(100);
        bool fails = false;
    };

    explicit ScriptedMusicClient(Clock &clock) : m_clock(clock) {}

    // Outcomes for the next calls, in order; later calls succeed after 0.1 s.
    QList<Outcome> script;
    // Ordered by start, not by end. Entries are never removed, so an index stays valid and the
    // size counts the calls made.
    QList<Call> calls;

    // The parameters are taken by value, so the coroutine holds its own copies across the wait and
    // does not depend on the caller's strings.
    Task<void> rateSong(QString videoId, LikeStatus rating) override
    {
        // Taken before the wait, so calls that overlap use up the script in the order in which
        // they start.
        const Outcome outcome = script.isEmpty() ? Outcome{} : script.takeFirst();
        // An index and not a reference, because another call may append during the wait and move
        // the entries in memory.
        const qsizetype index = calls.size();
        calls.append(Call{videoId, rating, m_clock.now(), {}, false});
        co_await m_clock.sleep(outcome.delay);
        calls[index].finishedAt = m_clock.now();
        calls[index].finished = true;
        // Thrown after the entry is completed, so a refused rating shows as finished with both
        // times set. A test looks for this message in the log, so the two must change together.
        if (outcome.fails)
            throw Error(QStringLiteral("The service refused the rating"));
    }

    using YTMusicClientProtocol::fetchAccountsList;
    // On its own this override would hide the base class overloads of the same name; the using
    // line above keeps them callable.
    Task<AccountsListResponse> fetchAccountsList(bool) override { unused(); }
    Task<HomeResponse> getHome(bool) override { unused(); }
    Task<std::optional<QList<HomeSection>>> getHomeContinuation() override { unused(); }
    // The queries about further pages return false instead of throwing, so code that merely asks
    // can run.
    bool hasMoreHomeSections() const override { return false; }
    Task<HomeResponse> getExplore() override { unused(); }
    Task<std::optional<QList<HomeSection>>> getExploreContinuation() override { unused(); }
    bool hasMoreExploreSections() const override { return false; }
    Task<HomeResponse> getCharts() override { unused(); }
    Task<std::optional<QList<HomeSection>>> getChartsContinuation() override { unused(); }
    bool hasMoreChartsSections() const override { return false; }
    Task<HomeResponse> getMoodsAndGenres() override { unused(); }
    Task<std::optional<QList<HomeSection>>> getMoodsAndGenresContinuation() override { unused(); }
    bool hasMoreMoodsAndGenresSections() const override { return false; }
    Task<HomeResponse> getNewReleases() override { unused(); }
    Task<std::optional<QList<HomeSection>>> getNewReleasesContinuation() override { unused(); }
    bool hasMoreNewReleasesSections() const override { return false; }
    Task<HomeResponse> getHistory() override { unused(); }
    Task<std::optional<QList<HomeSection>>> getHistoryContinuation() override { unused(); }
    bool hasMoreHistorySections() const override { return false; }
    Task<QList<PodcastSection>> getPodcasts() override { unused(); }
    Task<std::optional<QList<PodcastSection>>> getPodcastsContinuation() override { unused(); }
    bool hasMorePodcastsSections() const override { return false; }
    Task<PodcastShowDetail> getPodcastShow(QString) override { unused(); }
    Task<PodcastEpisodesContinuation> getPodcastEpisodesContinuation(QString) override { unused(); }
    Task<SearchResponse> search(QString) override { unused(); }
    Task<QList<Song>> searchSongs(QString) override { unused(); }
    Task<SearchResponse> searchSongsWithPagination(QString) override { unused(); }
    Task<SearchResponse> searchVideos(QString) override { unused(); }
    Task<SearchResponse> searchAlbums(QString) override { unused(); }
    Task<SearchResponse> searchArtists(QString) override { unused(); }
    Task<SearchResponse> searchProfiles(QString) override { unused(); }
    Task<SearchResponse> searchFeaturedPlaylists(QString) override { unused(); }
    Task<SearchResponse> searchCommunityPlaylists(QString) override { unused(); }
    Task<SearchResponse> searchPodcasts(QString) override { unused(); }
    Task<SearchResponse> searchEpisodes(QString) override { unused(); }
    Task<SearchResponse> getSearchContinuation(QString) override { unused(); }
    // Leaves script and calls untouched, so calls made before an account switch can still be
    // counted after it.
    void resetSessionStateForAccountSwitch() override {}
    Task<QList<SearchSuggestion>> getSearchSuggestions(QString) override { unused(); }
    Task<LibraryContentParser::LibraryContent> getLibraryContent() override { unused(); }
    Task<PlaylistTracksResponse> getPlaylist(QString) override { unused(); }
    Task<QList<Song>> getPlaylistAllTracks(QString) override { unused(); }
    Task<PlaylistContinuationResponse> getPlaylistContinuation(QString, bool) override { unused(); }
    Task<ArtistDetail> getArtist(QString) override { unused(); }
    Task<QList<Song>> getArtistSongs(QString, std::optional<QString>) override { unused(); }
    Task<QList<Album>> getArtistDiscography(QString, std::optional<QString>) override { unused(); }
    Task<QList<ArtistEpisode>> getArtistEpisodesList(QString, std::optional<QString>) override { unused(); }
    Task<void> editSongLibraryStatus(QStringList) override { unused(); }
    Task<void> subscribeToPlaylist(QString) override { unused(); }
    Task<void> deletePlaylist(QString) override { unused(); }
    Task<AddToPlaylistMenu> getAddToPlaylistOptions(QString) override { unused(); }
    Task<void> addSongToPlaylist(QString, QString, bool) override { unused(); }
    Task<void> removeSongFromPlaylist(QString, QString, QString) override { unused(); }
    Task<QString> createPlaylist(QString, std::optional<QString>, PlaylistPrivacyStatus, QStringList) override
    {
        unused();
    }
    Task<void> unsubscribeFromPlaylist(QString) override { unused(); }
    Task<void> subscribeToPodcast(QString) override { unused(); }
    Task<void> unsubscribeFromPodcast(QString) override { unused(); }
    Task<void> subscribeToArtist(QString) override { unused(); }
    Task<void> unsubscribeFromArtist(QString) override { unused(); }
    Task<Lyrics> getLyrics(QString) override { unused(); }
    Task<LyricResult> getTimedLyrics(QString) override { unused(); }
    Task<Song> getSong(QString) override { unused(); }
    Task<QList<Song>> getRadioQueue(QString) override { unused(); }
    Task<RadioQueueResult> getMixQueue(QString, std::optional<QString>) override { unused(); }
    Task<RadioQueueResult> getMixQueueContinuation(QString) override { unused(); }
    Task<HomeResponse> getMoodCategory(QString, std::optional<QString>) override { unused(); }

private:
    // Being noreturn, it can be the whole body of functions that should return a value. Those
    // bodies contain no co_await or co_return, so they are ordinary functions and the exception
    // leaves at the call itself, not when a task is awaited.
    [[noreturn]] static void unused() { throw std::logic_error("not scripted in this test"); }

    Clock &m_clock;
};

} // namespace tamro::test
