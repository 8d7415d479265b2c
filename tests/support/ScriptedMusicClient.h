/*
 * Stands in for the music service so that a test decides when and how each call ends. A held call
 * goes through hold(), which appends a shared Held record to `held`, suspends on its waiters, then
 * returns the stored value or rethrows the stored error. The test, the destructor, a `ready` entry
 * and task cancellation all end a call through Held::finish(), where the first one wins. Ratings
 * take another path: rateSong() uses `script`, `calls` and the clock, and does not appear in
 * `held`. Set `script` and `ready` before the call they are meant for, since both are read when it
 * starts.
 */
#pragma once

// A scripted music client. rateSong is recorded with the clock time it
// started, waits its scripted delay on the test's clock and then succeeds or
// fails as scripted. The feed calls are held: each is recorded and waits
// until the test answers, fails or cancels it (or its task is cancelled);
// so are the search calls, each with its text as its one argument, the
// artist pages' reads, the add-to-playlist menus, playlist creation, the
// browse feeds, History, mood categories, the podcasts feed and the show
// pages.
// Every other call throws.

#include "async/Clock.h"
#include "async/Error.h"
#include "async/Task.h"
#include "async/WaiterList.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/parsers/ArtistDetail.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <any>
#include <memory>
#include <stdexcept>

namespace tamro::test {

class ScriptedMusicClient : public YTMusicClientProtocol
{
public:
    struct Call
    {
        QString videoId;
        LikeStatus rating;
        Instant startedAt;
        // Stays at its default until the scripted delay has passed; a rating that then fails has
        // it set as well.
        Instant finishedAt;
        bool finished = false;
    };
    struct Outcome
    {
        Duration delay = std::chrono::milliseconds(100);
        bool fails = false;
    };

    // A held call and what the test answered.
    struct Held
    {
        QString name;
        QStringList args;
        bool done = false;
        bool forcedRefresh = false;
        // Holds exactly the type the held call returns, and is read only when `error` is null.
        std::any value;
        std::exception_ptr error;
        WaiterList waiters;
        // Ends the call once; later attempts are ignored, so a test's answer stands even if the
        // task is cancelled or the client destroyed afterwards. A null `failure` means success.
        void finish(std::any answer, std::exception_ptr failure)
        {
            if (done)
                return;
            // Set before the waiters resume, so that whatever they run sees the call as finished
            // and a nested finish() returns at once.
            done = true;
            value = std::move(answer);
            error = std::move(failure);
            // Comes last because a resumed hold() reads `error` and `value` straight away.
            waiters.resumeAll();
        }
    };

    explicit ScriptedMusicClient(Clock &clock) : m_clock(clock) {}
    // Copies would share the same Held records, and destroying one client would cancel the calls
    // of the other.
    ScriptedMusicClient(const ScriptedMusicClient &) = delete;
    ScriptedMusicClient &operator=(const ScriptedMusicClient &) = delete;
    // A call still held when the client goes ends as cancelled, so no task
    // waits for ever.
    ~ScriptedMusicClient() override
    {
        // Calls already answered are unaffected, as finish() ignores them. Ratings are not in this
        // list, so the client must outlive any rating still waiting on the clock.
        for (const auto &call : std::as_const(held))
            call->finish({}, std::make_exception_ptr(CancellationError()));
    }

    // Outcomes for the next calls, in order; later calls succeed after 0.1 s.
    QList<Outcome> script;
    // One entry per rating in the order they started. Do not clear or shorten it while a rating is
    // waiting, because rateSong() returns to its entry by index.
    QList<Call> calls;
    // The held calls, in the order they were made.
    QList<std::shared_ptr<Held>> held;
    // Answers given at once, keyed by readyKey(name, first argument): a value
    // of the call's type, or a std::exception_ptr to fail with.
    QHash<QString, std::any> ready;
    // Only the first argument takes part: readyKey("getArtist", "a1") gives "getArtist|a1", and a
    // call without arguments such as getHistory has the key "getHistory|". Calls that differ only
    // in later arguments share one ready answer.
    static QString readyKey(const QString &name, const QString &argument = {}) { return name + u'|' + argument; }
    // What hasMore…Sections answers.
    bool moreHome = false;
    // These flags are plain switches: answering a continuation does not change them, so a test
    // that reaches the last page has to turn the flag off itself.
    bool moreExplore = false;
    bool moreCharts = false;
    bool moreMoodsAndGenres = false;
    bool moreNewReleases = false;
    bool moreHistory = false;
    bool morePodcasts = false;
    int sessionResets = 0;

    // The names of the held calls not yet finished.
    QStringList pending() const
    {
        // Names repeat when the same call is waiting more than once, and keep the order of `held`.
        QStringList names;
        for (const auto &call : held) {
            if (!call->done)
                names.append(call->name);
        }
        return names;
    }
    int count(const QString &name) const
    {
        // Counts finished calls too, including those answered from `ready`, so it tells how often
        // the call was made rather than how many wait.
        int n = 0;
        for (const auto &call : held)
            n += call->name == name ? 1 : 0;
        return n;
    }
    // The index of the last held call of that name, -1 when none.
    qsizetype last(const QString &name) const
    {
        // Searches from the end, so the newest call wins, finished or not. The -1 for no match is
        // not an index that answer(), fail() or cancel() accepts.
        for (qsizetype i = held.size() - 1; i >= 0; --i) {
            if (held[i]->name == name)
                return i;
        }
        return -1;
    }
    // `index` is a position in `held` and must exist. T is deduced from the argument and must be
    // the call's own result type, because the value is read back by exact type: a plain
    // QList<HomeSection> given to getHomeContinuation, which returns an optional list, makes the
    // waiting call throw std::bad_any_cast.
    template<class T>
    void answer(qsizetype index, T value)
    {
        held[index]->finish(std::any(std::move(value)), {});
    }
    // `error` must not be null: a null one is taken for success with no value, and reading the
    // result then throws std::bad_any_cast.
    void fail(qsizetype index, std::exception_ptr error) { held[index]->finish({}, std::move(error)); }
    void fail(qsizetype index, const QString &message = QStringLiteral("The service refused"))
    {
        fail(index, std::make_exception_ptr(Error(message)));
    }
    // Gives the waiting code the same CancellationError it would get if its own task were
    // cancelled.
    void cancel(qsizetype index) { fail(index, std::make_exception_ptr(CancellationError())); }

    Task<void> rateSong(QString videoId, LikeStatus rating) override
    {
        // Taken before the wait, so overlapping ratings get their outcomes in the order they were
        // made. With one outcome in the script, the second rating falls back to Outcome{}: 100 ms,
        // then success.
        const Outcome outcome = script.isEmpty() ? Outcome{} : script.takeFirst();
        // An index rather than a reference, because another rating may append during the sleep and
        // move the entries.
        const qsizetype index = calls.size();
        calls.append(Call{videoId, rating, m_clock.now(), {}, false});
        co_await m_clock.sleep(outcome.delay);
        // Recorded before the failure is thrown, so `finished` means the delay ran out, not that
        // the rating succeeded. If the sleep itself throws, the entry stays unfinished.
        calls[index].finishedAt = m_clock.now();
        calls[index].finished = true;
        if (outcome.fails)
            throw Error(QStringLiteral("The service refused the rating"));
    }

    using YTMusicClientProtocol::fetchAccountsList;
    Task<AccountsListResponse> fetchAccountsList(bool) override { unused(); }
    Task<HomeResponse> getHome(bool forceRefresh) override
    {
        // The argument is present even without a forced refresh, as an empty string, so the ready
        // keys are "getHome|" and "getHome|force".
        return hold<HomeResponse>(QStringLiteral("getHome"), {forceRefresh ? QStringLiteral("force") : QString()});
    }
    Task<std::optional<QList<HomeSection>>> getHomeContinuation() override
    {
        // To answer that there are no more sections, pass an empty
        // std::optional<QList<HomeSection>>; a bare std::nullopt would be stored under its own
        // type and not match.
        return hold<std::optional<QList<HomeSection>>>(QStringLiteral("getHomeContinuation"));
    }
    bool hasMoreHomeSections() const override { return moreHome; }
    Task<HomeResponse> getExplore() override { return hold<HomeResponse>(QStringLiteral("getExplore")); }
    Task<std::optional<QList<HomeSection>>> getExploreContinuation() override
    {
        return hold<std::optional<QList<HomeSection>>>(QStringLiteral("getExploreContinuation"));
    }
    bool hasMoreExploreSections() const override { return moreExplore; }
    Task<HomeResponse> getCharts() override { return hold<HomeResponse>(QStringLiteral("getCharts")); }
    Task<std::optional<QList<HomeSection>>> getChartsContinuation() override
    {
        return hold<std::optional<QList<HomeSection>>>(QStringLiteral("getChartsContinuation"));
    }
    bool hasMoreChartsSections() const override { return moreCharts; }
    Task<HomeResponse> getMoodsAndGenres() override { return hold<HomeResponse>(QStringLiteral("getMoodsAndGenres")); }
    Task<std::optional<QList<HomeSection>>> getMoodsAndGenresContinuation() override
    {
        return hold<std::optional<QList<HomeSection>>>(QStringLiteral("getMoodsAndGenresContinuation"));
    }
    bool hasMoreMoodsAndGenresSections() const override { return moreMoodsAndGenres; }
    Task<HomeResponse> getNewReleases() override { return hold<HomeResponse>(QStringLiteral("getNewReleases")); }
    Task<std::optional<QList<HomeSection>>> getNewReleasesContinuation() override
    {
        return hold<std::optional<QList<HomeSection>>>(QStringLiteral("getNewReleasesContinuation"));
    }
    bool hasMoreNewReleasesSections() const override { return moreNewReleases; }
    Task<HomeResponse> getHistory() override { return hold<HomeResponse>(QStringLiteral("getHistory")); }
    Task<std::optional<QList<HomeSection>>> getHistoryContinuation() override
    {
        return hold<std::optional<QList<HomeSection>>>(QStringLiteral("getHistoryContinuation"));
    }
    bool hasMoreHistorySections() const override { return moreHistory; }
    Task<QList<PodcastSection>> getPodcasts() override { return hold<QList<PodcastSection>>(QStringLiteral("getPodcasts")); }
    Task<std::optional<QList<PodcastSection>>> getPodcastsContinuation() override
    {
        return hold<std::optional<QList<PodcastSection>>>(QStringLiteral("getPodcastsContinuation"));
    }
    bool hasMorePodcastsSections() const override { return morePodcasts; }
    // The show page's calls are held, with the browse id or token.
    Task<PodcastShowDetail> getPodcastShow(QString browseId) override
    {
        return hold<PodcastShowDetail>(QStringLiteral("getPodcastShow"), {browseId});
    }
    Task<PodcastEpisodesContinuation> getPodcastEpisodesContinuation(QString token) override
    {
        return hold<PodcastEpisodesContinuation>(QStringLiteral("getPodcastEpisodesContinuation"), {token});
    }
    Task<SearchResponse> search(QString text) override
    {
        // Each search variant is held under its own method name, so count("search") leaves out
        // searchSongs and the rest.
        return hold<SearchResponse>(QStringLiteral("search"), {text});
    }
    Task<QList<Song>> searchSongs(QString text) override { return hold<QList<Song>>(QStringLiteral("searchSongs"), {text}); }
    Task<SearchResponse> searchSongsWithPagination(QString text) override
    {
        return hold<SearchResponse>(QStringLiteral("searchSongsWithPagination"), {text});
    }
    Task<SearchResponse> searchVideos(QString text) override
    {
        return hold<SearchResponse>(QStringLiteral("searchVideos"), {text});
    }
    Task<SearchResponse> searchAlbums(QString text) override
    {
        return hold<SearchResponse>(QStringLiteral("searchAlbums"), {text});
    }
    Task<SearchResponse> searchArtists(QString text) override
    {
        return hold<SearchResponse>(QStringLiteral("searchArtists"), {text});
    }
    Task<SearchResponse> searchProfiles(QString text) override
    {
        return hold<SearchResponse>(QStringLiteral("searchProfiles"), {text});
    }
    Task<SearchResponse> searchFeaturedPlaylists(QString text) override
    {
        return hold<SearchResponse>(QStringLiteral("searchFeaturedPlaylists"), {text});
    }
    Task<SearchResponse> searchCommunityPlaylists(QString text) override
    {
        return hold<SearchResponse>(QStringLiteral("searchCommunityPlaylists"), {text});
    }
    Task<SearchResponse> searchPodcasts(QString text) override
    {
        return hold<SearchResponse>(QStringLiteral("searchPodcasts"), {text});
    }
    Task<SearchResponse> searchEpisodes(QString text) override
    {
        return hold<SearchResponse>(QStringLiteral("searchEpisodes"), {text});
    }
    Task<SearchResponse> getSearchContinuation(QString text) override
    {
        return hold<SearchResponse>(QStringLiteral("getSearchContinuation"), {text});
    }
    // Only counted: held calls stay held and the more-sections flags keep their values, so a test
    // can check what an account switch does to requests under way.
    void resetSessionStateForAccountSwitch() override { ++sessionResets; }
    Task<QList<SearchSuggestion>> getSearchSuggestions(QString text) override
    {
        return hold<QList<SearchSuggestion>>(QStringLiteral("getSearchSuggestions"), {text});
    }
    Task<LibraryContentParser::LibraryContent> getLibraryContent() override { unused(); }
    Task<PlaylistTracksResponse> getPlaylist(QString id) override
    {
        return hold<PlaylistTracksResponse>(QStringLiteral("getPlaylist"), {id});
    }
    Task<QList<Song>> getPlaylistAllTracks(QString) override { unused(); }
    Task<PlaylistContinuationResponse> getPlaylistContinuation(QString, bool) override { unused(); }
    // The artist pages' calls are held; their arguments are recorded, an
    // absent params as "-".
    Task<ArtistDetail> getArtist(QString id) override { return hold<ArtistDetail>(QStringLiteral("getArtist"), {id}); }
    Task<QList<Song>> getArtistSongs(QString browseId, std::optional<QString> params) override
    {
        // The "-" keeps the argument list at two entries, so args[1] can be read whether or not
        // params were given; an empty params string stays distinct from an absent one.
        return hold<QList<Song>>(QStringLiteral("getArtistSongs"), {browseId, params.value_or(QStringLiteral("-"))});
    }
    Task<QList<Album>> getArtistDiscography(QString browseId, std::optional<QString> params) override
    {
        return hold<QList<Album>>(QStringLiteral("getArtistDiscography"),
                                  {browseId, params.value_or(QStringLiteral("-"))});
    }
    Task<QList<ArtistEpisode>> getArtistEpisodesList(QString browseId, std::optional<QString> params) override
    {
        return hold<QList<ArtistEpisode>>(QStringLiteral("getArtistEpisodesList"),
                                          {browseId, params.value_or(QStringLiteral("-"))});
    }
    Task<void> editSongLibraryStatus(QStringList) override { unused(); }
    Task<void> subscribeToPlaylist(QString) override { unused(); }
    Task<void> deletePlaylist(QString) override { unused(); }
    Task<AddToPlaylistMenu> getAddToPlaylistOptions(QString videoId) override
    {
        return hold<AddToPlaylistMenu>(QStringLiteral("getAddToPlaylistOptions"), {videoId});
    }
    Task<void> addSongToPlaylist(QString, QString, bool) override { unused(); }
    Task<void> removeSongFromPlaylist(QString, QString, QString) override { unused(); }
    // Held with the title, the privacy and the video ids as its arguments.
    Task<QString> createPlaylist(QString title, std::optional<QString>, PlaylistPrivacyStatus privacy,
                                 QStringList videoIds) override
    {
        // The title is args[0], the privacy args[1], and the video ids follow from args[2]; two
        // ids make four arguments. The optional second parameter is not recorded.
        return hold<QString>(QStringLiteral("createPlaylist"),
                             QStringList{title, rawValue(privacy)} + videoIds);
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
    // Its arguments: the browse id, and the params or "-" when absent.
    Task<HomeResponse> getMoodCategory(QString browseId, std::optional<QString> params) override
    {
        return hold<HomeResponse>(QStringLiteral("getMoodCategory"), {browseId, params.value_or(QStringLiteral("-"))});
    }

protected:
    // Records the call and waits for its end. The parameters are taken by value so that the
    // coroutine owns them, and the record is shared so that it outlasts whichever of the test's
    // list, this coroutine or the cancel callback goes first.
    template<class T>
    Task<T> hold(QString name, QStringList args = {})
    {
        auto call = std::make_shared<Held>();
        call->name = std::move(name);
        call->args = std::move(args);
        // Appended before any early end, so calls answered from `ready` or already cancelled still
        // show up in `held` and count().
        held.append(call);
        // The entry is copied and stays in `ready`, so repeated calls get the same answer. A call
        // without arguments looks up an empty first argument.
        if (const auto it = ready.constFind(readyKey(call->name, call->args.value(0))); it != ready.constEnd()) {
            // The pointer form of any_cast gives null on another type instead of throwing, which
            // is how a stored failure is told from a stored value.
            if (const auto *error = std::any_cast<std::exception_ptr>(&*it))
                call->finish({}, *error);
            else
                call->finish(*it, {});
        }
        // Covers a task cancelled before it made this call. A ready answer given above still wins,
        // since finish() keeps the first result.
        if (isCancelled())
            call->finish({}, std::make_exception_ptr(CancellationError()));
        // Lives until the coroutine ends, so a cancellation during the wait finishes the call and
        // wakes it. The lambda holds its own share of the record and does not touch the client.
        CancelCallback onCancel(TaskContext::current(),
                                [call] { call->finish({}, std::make_exception_ptr(CancellationError())); });
        // A finished call has already resumed its waiters, so joining them now would leave nobody
        // to wake this one.
        if (!call->done)
            co_await call->waiters.wait();
        if (call->error)
            std::rethrow_exception(call->error);
        // Copies the value out, leaving the record intact for the test to inspect. T must match
        // the stored type exactly.
        if constexpr (!std::is_void_v<T>)
            co_return std::any_cast<T>(call->value);
    }

private:
    // Callers are plain functions, not coroutines, so the exception leaves the call itself rather
    // than a later co_await. [[noreturn]] lets their bodies go without a return value.
    [[noreturn]] static void unused() { throw std::logic_error("not scripted in this test"); }

    // Held by reference: the test owns the clock, which must outlive the client and its ratings.
    Clock &m_clock;
};

} // namespace tamro::test
