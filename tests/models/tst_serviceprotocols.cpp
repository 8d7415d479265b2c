/*
 * Checks that the fetchAccountsList overload without an argument asks for a non-guest account list
 * and lets the client's errors through. A stub client records the argument of each account-list
 * call and can be told to fail. The tests call it through a reference to the interface and use
 * runSync to drive the returned task to its result. A last, separate test covers comparison of
 * login attempt ids.
 */
#include "async/TestSupport.h"
#include "models/ServiceProtocols.h"
#include "models/YTMusicClientProtocol.h"

#include <QTest>

#include <stdexcept>

using namespace tamro;

namespace serviceprotocols_test {

// The noreturn attribute lets overrides that promise a Task consist of this call alone, without a
// return statement. It throws std::logic_error, which a handler for Error does not catch, so an
// unexpected call cannot pass for the failure that the error test waits for.
[[noreturn]] void notUsedHere()
{
    throw std::logic_error("not used by this test");
}

// Implements the whole interface; only the account-list read does anything.
class AccountsOnlyClient : public YTMusicClientProtocol
{
public:
    using YTMusicClientProtocol::fetchAccountsList;

    // One entry per account-list call, in call order, so a test can check both the value passed
    // and the number of calls.
    QList<bool> guestModeArguments;
    // Read while the call runs, so a test has to set it before fetching.
    bool failWithError = false;

    // A function of this name in the derived class hides the base class overloads, so the using
    // declaration above is what keeps the version without an argument callable on the client type
    // itself. This override is a coroutine because of its co_return, and an exception thrown in
    // its body goes to the task's promise instead of straight to the caller.
    Task<AccountsListResponse> fetchAccountsList(bool allowGuestMode) override
    {
        // Recorded before the failure check, so a call that fails is counted too. The error test
        // depends on this order.
        guestModeArguments.append(allowGuestMode);
        if (failWithError)
            throw Error(QStringLiteral("accounts unavailable"));
        AccountsListResponse response;
        response.googleEmail = QStringLiteral("someone@example.com");
        co_return response;
    }

    // Overrides like this one contain no co_await or co_return, so they are ordinary functions:
    // the exception leaves the call itself, before any Task exists.
    Task<HomeResponse> getHome(bool) override { notUsedHere(); }
    Task<std::optional<QList<HomeSection>>> getHomeContinuation() override { notUsedHere(); }
    // The hasMore queries return a plain bool and answer false instead of throwing, which fits a
    // client that has no pages to offer.
    bool hasMoreHomeSections() const override { return false; }
    Task<HomeResponse> getExplore() override { notUsedHere(); }
    Task<std::optional<QList<HomeSection>>> getExploreContinuation() override { notUsedHere(); }
    bool hasMoreExploreSections() const override { return false; }
    Task<HomeResponse> getCharts() override { notUsedHere(); }
    Task<std::optional<QList<HomeSection>>> getChartsContinuation() override { notUsedHere(); }
    bool hasMoreChartsSections() const override { return false; }
    Task<HomeResponse> getMoodsAndGenres() override { notUsedHere(); }
    Task<std::optional<QList<HomeSection>>> getMoodsAndGenresContinuation() override { notUsedHere(); }
    bool hasMoreMoodsAndGenresSections() const override { return false; }
    Task<HomeResponse> getNewReleases() override { notUsedHere(); }
    Task<std::optional<QList<HomeSection>>> getNewReleasesContinuation() override { notUsedHere(); }
    bool hasMoreNewReleasesSections() const override { return false; }
    Task<HomeResponse> getHistory() override { notUsedHere(); }
    Task<std::optional<QList<HomeSection>>> getHistoryContinuation() override { notUsedHere(); }
    bool hasMoreHistorySections() const override { return false; }
    Task<QList<PodcastSection>> getPodcasts() override { notUsedHere(); }
    Task<std::optional<QList<PodcastSection>>> getPodcastsContinuation() override { notUsedHere(); }
    bool hasMorePodcastsSections() const override { return false; }
    Task<PodcastShowDetail> getPodcastShow(QString) override { notUsedHere(); }
    Task<PodcastEpisodesContinuation> getPodcastEpisodesContinuation(QString) override { notUsedHere(); }
    Task<SearchResponse> search(QString) override { notUsedHere(); }
    Task<QList<Song>> searchSongs(QString) override { notUsedHere(); }
    Task<SearchResponse> searchSongsWithPagination(QString) override { notUsedHere(); }
    Task<SearchResponse> searchVideos(QString) override { notUsedHere(); }
    Task<SearchResponse> searchAlbums(QString) override { notUsedHere(); }
    Task<SearchResponse> searchArtists(QString) override { notUsedHere(); }
    Task<SearchResponse> searchProfiles(QString) override { notUsedHere(); }
    Task<SearchResponse> searchFeaturedPlaylists(QString) override { notUsedHere(); }
    Task<SearchResponse> searchCommunityPlaylists(QString) override { notUsedHere(); }
    Task<SearchResponse> searchPodcasts(QString) override { notUsedHere(); }
    Task<SearchResponse> searchEpisodes(QString) override { notUsedHere(); }
    Task<SearchResponse> getSearchContinuation(QString) override { notUsedHere(); }
    // Does nothing, and in particular does not clear guestModeArguments.
    void resetSessionStateForAccountSwitch() override {}
    Task<QList<SearchSuggestion>> getSearchSuggestions(QString) override { notUsedHere(); }
    Task<LibraryContentParser::LibraryContent> getLibraryContent() override { notUsedHere(); }
    Task<PlaylistTracksResponse> getPlaylist(QString) override { notUsedHere(); }
    Task<QList<Song>> getPlaylistAllTracks(QString) override { notUsedHere(); }
    Task<PlaylistContinuationResponse> getPlaylistContinuation(QString, bool) override { notUsedHere(); }
    Task<ArtistDetail> getArtist(QString) override { notUsedHere(); }
    Task<QList<Song>> getArtistSongs(QString, std::optional<QString>) override { notUsedHere(); }
    Task<QList<Album>> getArtistDiscography(QString, std::optional<QString>) override { notUsedHere(); }
    Task<QList<ArtistEpisode>> getArtistEpisodesList(QString, std::optional<QString>) override { notUsedHere(); }
    Task<void> rateSong(QString, LikeStatus) override { notUsedHere(); }
    Task<void> editSongLibraryStatus(QStringList) override { notUsedHere(); }
    Task<void> subscribeToPlaylist(QString) override { notUsedHere(); }
    Task<void> deletePlaylist(QString) override { notUsedHere(); }
    Task<AddToPlaylistMenu> getAddToPlaylistOptions(QString) override { notUsedHere(); }
    Task<void> addSongToPlaylist(QString, QString, bool) override { notUsedHere(); }
    Task<void> removeSongFromPlaylist(QString, QString, QString) override { notUsedHere(); }
    Task<QString> createPlaylist(QString, std::optional<QString>, PlaylistPrivacyStatus, QStringList) override
    {
        notUsedHere();
    }
    Task<void> unsubscribeFromPlaylist(QString) override { notUsedHere(); }
    Task<void> subscribeToPodcast(QString) override { notUsedHere(); }
    Task<void> unsubscribeFromPodcast(QString) override { notUsedHere(); }
    Task<void> subscribeToArtist(QString) override { notUsedHere(); }
    Task<void> unsubscribeFromArtist(QString) override { notUsedHere(); }
    Task<Lyrics> getLyrics(QString) override { notUsedHere(); }
    Task<LyricResult> getTimedLyrics(QString) override { notUsedHere(); }
    Task<Song> getSong(QString) override { notUsedHere(); }
    Task<QList<Song>> getRadioQueue(QString) override { notUsedHere(); }
    Task<RadioQueueResult> getMixQueue(QString, std::optional<QString>) override { notUsedHere(); }
    Task<RadioQueueResult> getMixQueueContinuation(QString) override { notUsedHere(); }
    Task<HomeResponse> getMoodCategory(QString, std::optional<QString>) override { notUsedHere(); }
};

} // namespace serviceprotocols_test

using namespace serviceprotocols_test;

class TestServiceProtocols : public QObject
{
    Q_OBJECT

private slots:
    void accountsListWithoutArgumentIsNotGuest();
    void accountsListWithoutArgumentPassesErrors();
    void loginAttemptIdentity();
};

void TestServiceProtocols::accountsListWithoutArgumentIsNotGuest()
{
    AccountsOnlyClient client;
    // Calling through the interface makes overload resolution use its declarations, while the
    // virtual call still ends up in the stub.
    YTMusicClientProtocol &protocol = client;
    // runSync takes a function that creates the task, not the task itself, and hands back the
    // finished response. Capturing by reference works because the client outlives the call.
    const AccountsListResponse response = runSync([&]() { return protocol.fetchAccountsList(); });
    QCOMPARE(response.googleEmail, QStringLiteral("someone@example.com"));
    // Exactly one entry, false: the short form reached the override once and did not ask for guest
    // mode.
    QCOMPARE(client.guestModeArguments, QList<bool>{false});

    // An explicit true must arrive unchanged. The list still holds the entry from the first call,
    // so false, true is expected.
    runSync([&]() { return protocol.fetchAccountsList(true); });
    QCOMPARE(client.guestModeArguments, (QList<bool>{false, true}));
}

void TestServiceProtocols::accountsListWithoutArgumentPassesErrors()
{
    AccountsOnlyClient client;
    client.failWithError = true;
    YTMusicClientProtocol &protocol = client;
    try {
        runSync([&]() { return protocol.fetchAccountsList(); });
        // Reached only if no exception arrives. An exception of another type skips the handler
        // below and leaves the test function.
        QFAIL("the client's error was swallowed");
    } catch (const Error &error) {
        // The message has to be the stub's own, so replacing the error with a more general one on
        // the way would fail here.
        QCOMPARE(error.userMessage(), QStringLiteral("accounts unavailable"));
    }
    // A single entry also shows that the failed call was not repeated, for instance with guest
    // mode switched on.
    QCOMPARE(client.guestModeArguments, QList<bool>{false});
}

void TestServiceProtocols::loginAttemptIdentity()
{
    // Two ids built separately from the same number are equal, so identity rests on the value and
    // not on the object.
    QCOMPARE(LoginAttemptID{7}, LoginAttemptID{7});
    QVERIFY(LoginAttemptID{7} != LoginAttemptID{8});
}

QTEST_GUILESS_MAIN(TestServiceProtocols)
#include "tst_serviceprotocols.moc"
