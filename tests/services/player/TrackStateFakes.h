/*
 * Puts a player's song fetches, library edits and ratings in the hands of a test. The player calls
 * the client, which logs a call and suspends on its waiters; the test then answers or fails that
 * call by its index, and the fixture's settle() runs the posted resumptions. Ratings take a
 * similar path through a shared gate and result, but write their status to the cache at once. The
 * fixture wires the fakes into one player on a manual clock, so delays pass when the test moves
 * the clock.
 */
#pragma once

// A music client whose song and library calls wait until the test answers or
// fails them (or answer at once from a table), and a rating cache whose
// ratings settle when the test says so.

#include "support/ScriptedMusicClient.h"
#include "PlayerTestSupport.h"

#include "async/ManualClock.h"
#include "async/WaiterList.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace tamro::test {

// Fetches and edits share one list, in the order their bodies ran, and calls answered from the
// tables are listed too. After getSong("a") and then an edit, the edit is index 1.
class TrackClient final : public ScriptedMusicClient
{
public:
    struct Call
    {
        QString kind; // "getSong" or "edit"
        QString argument;
        Instant at;
        std::optional<Song> song;
        std::optional<QString> failure;
        WaiterList waiters;
    };

    explicit TrackClient(Clock &clock) : ScriptedMusicClient(clock), m_clockRef(clock) {}

    // The waiting coroutine holds its Call as well, so removing an entry here does not destroy the
    // waiters under it.
    QList<std::shared_ptr<Call>> calls;
    // Songs answered at once; ids in `instantFailures` fail at once.
    QHash<QString, Song> instantSongs;
    QSet<QString> instantFailures;

    QStringList callNames() const
    {
        QStringList names;
        for (const auto &call : calls)
            names.append(call->kind + QLatin1Char('(') + call->argument + QLatin1Char(')'));
        return names;
    }
    void answer(int index, const Song &song)
    {
        // Stored before the resume, because the coroutine reads it once it wakes.
        calls[index]->song = song;
        calls[index]->waiters.resumeAll();
    }
    // Leaves `song` unset: an edit just finishes, while a getSong returns an empty Song.
    void succeed(int index) { calls[index]->waiters.resumeAll(); }
    void fail(int index, const QString &message = QStringLiteral("offline"))
    {
        calls[index]->failure = message;
        calls[index]->waiters.resumeAll();
    }

    Task<Song> getSong(QString videoId) override
    {
        auto call = record(QStringLiteral("getSong"), videoId);
        // The failure table is looked at first, so an id in both tables fails.
        if (instantFailures.contains(videoId))
            throw Error(QStringLiteral("offline"));
        if (instantSongs.contains(videoId))
            co_return instantSongs.value(videoId);
        co_await call->waiters.wait();
        if (call->failure)
            throw Error(*call->failure);
        co_return call->song.value_or(Song{});
    }
    Task<void> editSongLibraryStatus(QStringList feedbackTokens) override
    {
        // Several tokens make one argument: "add-a" and "add-b" are listed as edit(add-a,add-b).
        auto call = record(QStringLiteral("edit"), feedbackTokens.join(QLatin1Char(',')));
        co_await call->waiters.wait();
        if (call->failure)
            throw Error(*call->failure);
    }

private:
    std::shared_ptr<Call> record(const QString &kind, const QString &argument)
    {
        auto call = std::make_shared<Call>();
        call->kind = kind;
        call->argument = argument;
        // The time at which the call's body ran, by which a test can check a delay before it.
        call->at = m_clockRef.now();
        calls.append(call);
        return call;
    }
    Clock &m_clockRef;
};

// Statuses are kept per account, then per video. An accepted offer and a new rating both write one
// and raise `generation`, but the revision rises for a rating alone. settle() raises neither
// counter.
class FakeRatings final : public SongLikeStatusSource
{
public:
    struct Rating
    {
        QString videoId;
        LikeStatus status;
        QString accountID;
        std::optional<LikeStatus> baseline;
        // Shared, because the list entry is a copy: settling that entry must reach the task that
        // holds the same gate.
        std::shared_ptr<WaiterList> gate = std::make_shared<WaiterList>();
        // Set when the test settles the rating, also before its task started.
        std::shared_ptr<std::optional<LikeStatus>> result = std::make_shared<std::optional<LikeStatus>>();
    };

    QString account = QStringLiteral("primary");
    quint64 generation = 0;
    QHash<QString, QHash<QString, LikeStatus>> cache;
    QHash<QString, quint64> revisions;
    // Songs whose local rating must be kept: offers are refused.
    QSet<QString> preserved;
    QList<Rating> ratings;
    QStringList offers;
    QStringList invalidations;
    // Counts misses as well as hits; mutable because the lookup is const.
    mutable int cacheReads = 0;

    quint64 cacheGeneration() const override { return generation; }
    QString activeAccountID() const override { return account; }
    std::optional<LikeStatus> cachedStatus(const QString &videoId, const QString &accountID) const override
    {
        ++cacheReads;
        const auto scope = cache.constFind(accountID);
        if (scope == cache.constEnd() || !scope->contains(videoId))
            return std::nullopt;
        return scope->value(videoId);
    }
    void setRestoredStatus(LikeStatus, const QString &) override {}
    void invalidateSession(bool clears, bool publishes) override
    {
        // The flags print as 1 or 0, so clearing without publishing gives "1,0".
        invalidations.append(QStringLiteral("%1,%2").arg(clears).arg(publishes));
    }
    bool setStatus(LikeStatus status, const QString &videoId) override
    {
        // Logged before the refusal check, so refused offers are listed too.
        offers.append(videoId + QLatin1Char('=') + rawValue(status));
        if (preserved.contains(videoId))
            return false;
        cache[account][videoId] = status;
        ++generation;
        return true;
    }
    quint64 ratingRevision(const QString &videoId, const QString &accountID) const override
    {
        // 0 for a song that has not been rated under this account.
        return revisions.value(accountID + QLatin1Char('/') + videoId);
    }
    TaskHandle<LikeStatus> enqueueRating(const Song &song, LikeStatus status, const QString &accountID,
                                         YTMusicClientProtocol *, std::optional<LikeStatus> visibleBaseline) override
    {
        Rating rating{song.videoId, status, accountID, visibleBaseline};
        // The new status is in the cache before the task has run, under the given account, which
        // may differ from `account`.
        cache[accountID][song.videoId] = status;
        ++revisions[accountID + QLatin1Char('/') + song.videoId];
        ++generation;
        ratings.append(rating);
        return spawn([gate = rating.gate, result = rating.result]() -> Task<LikeStatus> {
            // A rating settled before this body starts has already resumed its gate, so waiting
            // now could last for good. The stored result is checked first.
            if (!*result)
                co_await gate->wait();
            co_return **result;
        });
    }
    void settle(int index, LikeStatus finalStatus)
    {
        // The manager's cache holds the settled status, as after a rollback.
        cache[ratings[index].accountID][ratings[index].videoId] = finalStatus;
        *ratings[index].result = finalStatus;
        // Resumed last, since the woken task reads the result without checking it again.
        ratings[index].gate->resumeAll();
    }
};

class SignedIn final : public PlayerAuthState
{
public:
    bool loggedIn = true;
    bool guest = false;
    bool isLoggedIn() const override { return loggedIn; }
    bool isGuestModeEnabled() const override { return guest; }
};

// The player with the library members open to the tests.
class TrackStatePlayer : public TestPlayerService
{
public:
    using TestPlayerService::TestPlayerService;
    using PlayerService::applyLibraryState;
    using PlayerService::enrichQueueMetadata;
    using PlayerService::fetchSongMetadata;
    using PlayerService::finishLibraryMutationTracking;
    using PlayerService::finishPendingLibraryMutation;
    using PlayerService::setLibraryStatus;
    using TestPlayerService::scheduleQueueEnrichmentIfNeeded;
};

// A player over fakes; time moves only through `clock`.
struct TrackStateFixture
{
    // The order matters: the client and the player are built on members above them, and the
    // player, declared last, is destroyed first.
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TrackClient client{clock};
    FakeRatings ratings;
    SignedIn auth;
    TrackStatePlayer player{*prefs.settings, web, clock};

    TrackStateFixture()
    {
        player.realTrackState = true;
        player.setAuthService(&auth);
        player.setSongLikeStatusManager(&ratings);
        player.setYTMusicClient(&client);
    }
    // Runs while the members are still alive, so the player lets go of the client before either is
    // destroyed.
    ~TrackStateFixture() { player.setYTMusicClient(nullptr); }
    // Runs every posted resumption without moving time.
    void settle() { clock.advance(Duration::zero()); }
    QString key(const QString &videoId) const { return PlayerService::libraryKey(ratings.account, videoId); }
    // Makes `track` current and the active queue entry.
    void playing(const Song &track, QList<Song> others = {})
    {
        others.prepend(track);
        // The queue comes first: the active entry id set below is read from the new queue's first
        // entry.
        player.setQueue(others, std::nullopt);
        player.setCurrentIndex(0);
        player.setActivePlaybackQueueEntryID(player.queueEntryIDs().first());
        player.setCurrentTrack(track);
    }
};

// A song that needs no enrichment.
inline Song fullSong(const QString &videoId, const QString &title = QStringLiteral("Title"))
{
    Song s = song(videoId, title);
    s.artists = {Artist{QStringLiteral("UCartist"), QStringLiteral("Artist"), {}, {}, {}}};
    s.thumbnailURL = QUrl(QStringLiteral("https://example.com/") + videoId + QStringLiteral(".jpg"));
    return s;
}

// The tokens are built from the id: "v1" gets "add-v1" and "remove-v1", so an edit in callNames()
// shows which song and direction it was for.
inline Song tokenSong(const QString &videoId, bool inLibrary)
{
    Song s = fullSong(videoId);
    s.isInLibrary = inLibrary;
    s.feedbackTokens = FeedbackTokens{QStringLiteral("add-") + videoId, QStringLiteral("remove-") + videoId};
    return s;
}

} // namespace tamro::test
