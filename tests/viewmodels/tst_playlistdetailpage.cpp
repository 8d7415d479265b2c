/*
 * Exercises the playlist detail page, its simpler fallback page, the track list model, the page's
 * text helpers and the Refine sheet against fakes. A Rig owns the fakes and a clock that moves
 * only by hand, and passes them to the pages it opens. Playlist requests stay held until a test
 * answers them, and player and library steps can be held at gates, so a test decides what happens
 * while something is in flight. The usual order is to open and show a page, settle, answer the
 * first request, act, settle again, and then read the page's state or the fakes' logs. The last
 * test replaces the scripted language model with a real backend talking to a loopback server.
 */
#include "ItemMenuFakes.h"
#include "PlaylistFakes.h"
#include "PlaylistPageFakes.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "menus/ContextMenuModel.h"
#include "playlist/PlaylistDetailPageViewModel.h"
#include "playlist/PlaylistPageText.h"
#include "playlist/PlaylistTrackListModel.h"
#include "playlist/SimplePlaylistDetailPageViewModel.h"
#include "platform/ai/GenerationError.h"
#include "platform/ai/LoopbackLanguageModelBackend.h"
#include "platform/ai/ScriptedLanguageModelBackend.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"
#include "support/LogCapture.h"
#include "support/ModelServerFixture.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tamro;
using namespace std::chrono_literals;
using namespace tamro::test;
using Case = LoadingState::Case;

namespace {

Artist artistOf(const QString &id, const QString &name)
{
    Artist a;
    a.id = id;
    a.name = name;
    return a;
}

// Derives everything from the video id: "a" gives the title "Song a", the artist "Artist a" with
// id "UCa", the set video id "sa" and 200 seconds. Tests rely on these patterns, for instance when
// they remove v0 by "sv0".
Song track(const QString &videoId, bool playable = true, const QList<Artist> &artists = {})
{
    Song s;
    s.id = videoId;
    s.videoId = videoId;
    s.title = QStringLiteral("Song ") + videoId;
    // An empty list means the default artist, so a song without artists has to be cleared after it
    // is made.
    s.artists = artists.isEmpty() ? QList<Artist>{artistOf(QStringLiteral("UC") + videoId, QStringLiteral("Artist ") + videoId)}
                                  : artists;
    s.isPlayable = playable;
    s.playlistSetVideoId = QStringLiteral("s") + videoId;
    s.duration = 200;
    return s;
}

// tracks(3) gives v0, v1, v2 and tracks(2, 3) gives v3, v4, so a further page can follow the first
// without sharing an entry.
QList<Song> tracks(int count, int from = 0)
{
    QList<Song> list;
    for (int i = from; i < from + count; ++i)
        list.append(track(QStringLiteral("v") + QString::number(i)));
    return list;
}

// Fills in the id, title and tracks only. Author, stated count, duration, library target and the
// right to delete are left for the test that needs them.
PlaylistDetail detailOf(const QString &id, QList<Song> list)
{
    PlaylistDetail d;
    d.id = id;
    d.title = QStringLiteral("List ") + id;
    d.tracks = std::move(list);
    return d;
}

// The title starts differently from the one detailOf() gives, so a test can tell whether the
// opening playlist or the loaded detail was passed on.
Playlist playlistOf(const QString &id)
{
    Playlist p;
    p.id = id;
    p.title = QStringLiteral("Opened ") + id;
    return p;
}

// The names under which the fake client files its calls; count() and last() look requests up by
// them.
const QString kFirst = QStringLiteral("getPlaylist");
const QString kPage = QStringLiteral("getPlaylistContinuation");

// The order of members matters. The clock comes first because other members are built on it, and
// the pages come last so that they are destroyed before the fakes they point to.
struct Rig
{
    ManualClock clock;
    PlaylistClient client{clock};
    ScriptedLikes likes;
    FakePlayback player;
    FakeLibrary library{clock};
    FakeAccount account;
    FakeEnvironment menus{clock};
    SidebarPinnedItemsManager pins{SidebarPinnedItemsManager::Options{nullptr, true, &clock}};
    QStringList haptics;
    ScriptedLanguageModelBackend model;
    // Refine's model; reopen the page after setting it.
    LanguageModelBackend *languageModel = nullptr;
    std::unique_ptr<PlaylistDetailPageViewModel> page;

    // Stays null until openSimple() is called.
    std::unique_ptr<SimplePlaylistDetailPageViewModel> simple;

    // Opens the page but does not show it, so no request has been made yet. That lets a test look
    // at the idle state or prepare the fakes first.
    explicit Rig(const Playlist &playlist = playlistOf(QStringLiteral("PL1"))) { open(playlist); }
    PlaylistPageEnvironment environment()
    {
        // The environment holds bare pointers into this Rig, so the Rig has to outlive the pages
        // and the work they leave running. The language model is read at this moment, and a later
        // change of the field does not reach a page already open.
        PlaylistPageEnvironment env;
        env.player = &player;
        env.likes = &likes;
        env.account = &account;
        env.pins = &pins;
        env.library = &library;
        env.menus = &menus;
        env.languageModel = languageModel;
        // Captures the Rig and not the page, so a task that finishes after its page has closed can
        // still record its haptic.
        env.haptic = [this](bool success) { haptics.append(success ? QStringLiteral("success") : QStringLiteral("error")); };
        return env;
    }
    void open(const Playlist &playlist)
    {
        // The old page is destroyed once the new one takes its place, so pointers to its view
        // model, list model or Refine sheet must be fetched again after this.
        page = std::make_unique<PlaylistDetailPageViewModel>(
            new PlaylistDetailViewModel(playlist, &client, &likes, clock), environment());
    }
    // The fallback page over its own view model, loaded with `detail`.
    void openSimple(const PlaylistDetail &detail)
    {
        // Uses the same client, likes and player as the detail page, so the logs of both end up in
        // one place.
        simple = std::make_unique<SimplePlaylistDetailPageViewModel>(
            new PlaylistDetailViewModel(playlistOf(detail.id), &client, &likes, clock), environment());
        simple->setShown(true);
        settle();
        // No token is given, so the fallback page has no further page to ask for.
        client.answer(client.last(kFirst), PlaylistTracksResponse{detail, std::nullopt});
        settle();
    }
    PlaylistDetailViewModel &vm() { return *page->viewModel(); }
    void settle()
    {
        // One round resumes what is due now and then delivers Qt's events. A resumed step may
        // queue another, hence several rounds. The clock advances by zero, so a wait such as 500
        // ms stays pending until a test moves the time itself.
        for (int i = 0; i < 8; ++i) {
            clock.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    // Shows the page and answers its first load.
    void loaded(const PlaylistDetail &detail, std::optional<QString> token = std::nullopt)
    {
        // Showing the page starts the load and settling lets the request reach the client; only
        // then is there a request for last() to find. Without a token the list counts as complete,
        // with one hasMore() is true.
        page->setShown(true);
        settle();
        client.answer(client.last(kFirst), PlaylistTracksResponse{detail, std::move(token)});
        settle();
        // A radio list ("RD…") fetches its tracks whole.
        const qsizetype radio = client.last(QStringLiteral("getPlaylistAllTracks"));
        // A negative index means no such call was made. The check of `done` keeps a request that
        // is already answered from being answered again.
        if (radio >= 0 && !client.held[radio]->done) {
            client.answer(radio, detail.tracks);
            settle();
        }
    }
    QStringList buttonKeys() const
    {
        QStringList keys;
        for (const auto &button : page->headerButtons())
            keys.append(button.key);
        return keys;
    }
    // Returns a copy of the button as it is now, so a test has to ask again after a change of
    // state. The result is empty when the button is not offered, as opposed to offered but
    // disabled.
    std::optional<PlaylistDetailPageViewModel::HeaderButton> button(const QString &key) const
    {
        for (const auto &b : page->headerButtons()) {
            if (b.key == key)
                return b;
        }
        return std::nullopt;
    }
};

} // namespace

// A slot ending in _data fills the table for the test of the same name, which then runs once for
// each row with a fresh Rig where it needs one.
class TestPlaylistDetailPage : public QObject
{
    Q_OBJECT

private slots:
    void kindAndMetadata_data();
    void kindAndMetadata();
    void cleanedArtistName_data();
    void cleanedArtistName();
    void headerArtistsAndRowLinks();
    void headerButtons_data();
    void headerButtons();
    void rowMenus();
    void rowMenuPlaysItsOwnEntry_data();
    void rowMenuPlaysItsOwnEntry();
    void playingARowQueuesThePlayableSongs();
    void loadAndPlayRunsItsStepsInOrder();
    void aNewerIntentOrQueueLoadStopsTheAppend();
    void playNextAndAddToQueue();
    void libraryToggleTakesOneChangeAtATime();
    void lateFinishLeavesNewerChange();
    void albumToggleUsesTheLibraryTarget();
    void libraryFailureRollsBackAndLogs();
    void toggleOutlivesItsPage();
    void deleteCallsBackOrDismisses();
    void likeBatchesOnlyOnLikedMusicOfTheActiveAccount_data();
    void likeBatchesOnlyOnLikedMusicOfTheActiveAccount();
    void loadStateAndPlayerBar();
    void listModelFollowsTheViewModel();
    void rowNumbersFollowShiftedRows();
    void leavingThePageKeepsLoadingTheQueue_data();
    void leavingThePageKeepsLoadingTheQueue();
    void formatDuration_data();
    void formatDuration();
    void fallbackRowPlaysFromItsPlayablePosition();
    void fallbackShuffle_data();
    void fallbackShuffle();
    void refineOffered_data();
    void refineOffered();
    void refinePrompts_data();
    void refinePrompts();
    void refineStreamsAProposalThatIsOnlyShown();
    void refineOutcomes_data();
    void refineOutcomes();
    void refineWithoutAModelShowsWhy();
    void refineNeedsMoreThanSpacesAndTabs_data();
    void refineNeedsMoreThanSpacesAndTabs();
    void closingThePageCancelsARefinement();
    void refineOverALocalModelServer();
};

void TestPlaylistDetailPage::kindAndMetadata_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<std::optional<qint64>>("count");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<std::optional<QString>>("duration");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("metadata");

    // A table cell must have exactly its column's type, so the absent values are typed here; a
    // bare std::nullopt would not match the column.
    const std::optional<qint64> none;
    const std::optional<QString> noDuration;
    QTest::newRow("album OLAK") << "OLAK5uy_x" << std::optional<qint64>(19) << 3
                                << std::optional<QString>(QStringLiteral("1 hour, 17 minutes")) << "Album"
                                << QStringLiteral("19 songs \u2022 1 hour, 17 minutes");
    // With no stated count the loaded tracks are counted, and one of them gives the singular. The
    // missing duration also drops the bullet.
    QTest::newRow("album MPRE") << "MPREb_x" << none << 1 << noDuration << "Album" << "1 song";
    QTest::newRow("uploads") << "FEmusic_library_privately_owned_tracks" << none << 4 << noDuration << "Uploads"
                             << "4 songs";
    // The stated 1234 is shown although only two tracks are loaded, with a thousands separator.
    QTest::newRow("playlist, stated count wins") << "PLabc" << std::optional<qint64>(1234) << 2 << noDuration
                                                 << "Playlist" << QStringLiteral("1,234 songs");
    QTest::newRow("liked music") << "LM" << none << 0 << noDuration << "Playlist" << "0 songs";
}

void TestPlaylistDetailPage::kindAndMetadata()
{
    QFETCH(QString, id);
    QFETCH(std::optional<qint64>, count);
    QFETCH(int, loaded);
    QFETCH(std::optional<QString>, duration);
    QFETCH(QString, kind);
    QFETCH(QString, metadata);
    // The separator in "1,234 songs" comes from the default locale, so it is fixed here to keep
    // the machine's settings out of the result. The setting lasts for the rest of the process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    PlaylistDetail detail = detailOf(id, tracks(loaded));
    detail.trackCount = count;
    detail.duration = duration;
    QCOMPARE(PlaylistPageText::contentKindText(detail), kind);
    QCOMPARE(PlaylistPageText::metadataText(detail), metadata);
}

void TestPlaylistDetailPage::cleanedArtistName_data()
{
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<std::optional<QString>>("cleaned");
    using S = std::optional<QString>;
    QTest::newRow("absent") << S() << S();
    // A name of nothing but white space counts as absent and does not become an empty string.
    QTest::newRow("blank") << S(QStringLiteral("  \n ")) << S();
    QTest::newRow("Album alone") << S(QStringLiteral(" Album ")) << S();
    QTest::newRow("Album, name") << S(QStringLiteral("Album, Nina Simone")) << S(QStringLiteral("Nina Simone"));
    // Trimming happens once, before the cut. "Album,  X " becomes "Album,  X", and cutting after
    // "Album, " leaves " X" with its blank.
    QTest::newRow("Album, rest not trimmed again") << S(QStringLiteral("Album,  X ")) << S(QStringLiteral(" X"));
    // The first trim takes the blank after the comma, so the separator "Album, " is no longer
    // found and the text stays as "Album,".
    QTest::newRow("Album, nothing after") << S(QStringLiteral("Album, ")) << S(QStringLiteral("Album,"));
    // The separator is looked for anywhere in the name, so what stands before it goes too: "Live
    // Album, Band" gives "Band".
    QTest::newRow("inner Album,") << S(QStringLiteral("Live Album, Band")) << S(QStringLiteral("Band"));
    // There is no blank after the comma and so no separator, which leaves the name whole.
    QTest::newRow("trailing Album,") << S(QStringLiteral("Best Album,")) << S(QStringLiteral("Best Album,"));
    QTest::newRow("plain") << S(QStringLiteral(" Queen ")) << S(QStringLiteral("Queen"));
}

void TestPlaylistDetailPage::cleanedArtistName()
{
    QFETCH(std::optional<QString>, name);
    QFETCH(std::optional<QString>, cleaned);
    QCOMPARE(PlaylistPageText::cleanedArtistName(name), cleaned);
}

void TestPlaylistDetailPage::headerArtistsAndRowLinks()
{
    // Blank author: the distinct artists of the tracks; names differing in
    // case once, channels by id.
    PlaylistDetail detail = detailOf(QStringLiteral("PL1"), {});
    // The name "Album" by itself is cleaned away to nothing, which makes the author blank and
    // sends the header to the tracks' artists.
    detail.author = artistOf(QStringLiteral("UCauthor"), QStringLiteral("Album"));
    detail.tracks = {track(QStringLiteral("a"), true, {artistOf(QStringLiteral("x1"), QStringLiteral("Echo")),
                                                        artistOf(QStringLiteral("UC1"), QStringLiteral("Same"))}),
                     track(QStringLiteral("b"), true, {artistOf(QStringLiteral("x2"), QStringLiteral("ECHO")),
                                                        artistOf(QStringLiteral("UC2"), QStringLiteral("Same"))})};
    QStringList names;
    for (const Artist &a : PlaylistPageText::headerArtists(detail))
        names.append(a.id + QLatin1Char(':') + a.name);
    // Four artists come down to three. "Echo" and "ECHO" have ids that are not channels and merge
    // by name, the first spelling staying; the two called "Same" are different channels and both
    // remain.
    QCOMPARE(names, (QStringList{"x1:Echo", "UC1:Same", "UC2:Same"}));

    // "Album, " author: cleaned name as the header and as the subtitle of
    // artist-less rows, a link only when the author is a channel.
    detail.author = artistOf(QStringLiteral("UCauthor"), QStringLiteral("Album, Nina"));
    QCOMPARE(PlaylistPageText::headerArtists(detail).first().name, QStringLiteral("Nina"));
    Song bare = track(QStringLiteral("c"));
    // track() puts in a default artist when given none, so the list is emptied afterwards to get a
    // row without artists.
    bare.artists.clear();
    // The fallback is passed uncleaned, as "Album, Nina"; the text helpers clean it themselves.
    const std::optional<QString> fallback = detail.author->name;
    QCOMPARE(PlaylistPageText::trackArtistsDisplay(bare, fallback), std::optional<QString>(QStringLiteral("Nina")));
    const auto links = PlaylistPageText::trackArtists(bare, fallback, detail.author);
    QVERIFY(links);
    // The link takes its id from the author, since the fallback itself is only a name.
    QCOMPARE(links->first().id, QStringLiteral("UCauthor"));
    // This id lacks the "UC" start of a channel id. The result is then no link list at all, not a
    // list with an unlinked name in it.
    const Artist plainAuthor = artistOf(QStringLiteral("name-only"), QStringLiteral("Nina"));
    QVERIFY(!PlaylistPageText::trackArtists(bare, plainAuthor.name, plainAuthor));
    QCOMPARE(PlaylistPageText::trackArtistsDisplay(bare, std::nullopt), std::nullopt);

    // The list model gives the row its subtitle, links and accessible name.
    Rig rig;
    // One row needs the author as a fallback, the other mixes a channel and a plain name. Together
    // they cover both sources of a row's links.
    detail.tracks = {bare, track(QStringLiteral("d"), true,
                                 {artistOf(QStringLiteral("UCd"), QStringLiteral("Dee")),
                                  artistOf(QStringLiteral("n"), QStringLiteral("Plain"))})};
    rig.loaded(detail);
    PlaylistTrackListModel *rows = rig.page->tracks();
    QCOMPARE(rows->count(), 2);
    const QModelIndex first = rows->index(0);
    // Numbers shown to the user start at one, while the model's rows start at zero.
    QCOMPARE(first.data(PlaylistTrackListModel::NumberRole).toInt(), 1);
    QCOMPARE(first.data(PlaylistTrackListModel::SubtitleRole).toString(), QStringLiteral("Nina"));
    QVERIFY(first.data(PlaylistTrackListModel::HasLinksRole).toBool());
    QCOMPARE(first.data(PlaylistTrackListModel::AccessibleNameRole).toString(), QStringLiteral("Song c, Nina"));
    const QVariantList second = rows->index(1).data(PlaylistTrackListModel::ArtistLinksRole).toList();
    QCOMPARE(second.size(), 2);
    // A row with one real channel lists all its artists, marking for each whether it can be
    // followed; the plain name is kept as text.
    QCOMPARE(second[0].toMap().value("isLink").toBool(), true);
    QCOMPARE(second[1].toMap().value("isLink").toBool(), false);
    QCOMPARE(rig.page->headerArtistRows().size(), 1);
}

void TestPlaylistDetailPage::headerButtons_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("canDelete");
    QTest::addColumn<bool>("target");
    QTest::addColumn<bool>("playable");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("disabled");

    // The three playback buttons open every row below. What varies is which buttons follow them
    // and which are disabled.
    const QString queue = QStringLiteral("play,playNext,addToQueue");
    // A playlist that may be deleted shows everything. The next row, signed out, loses both the
    // sidebar and the library button.
    QTest::newRow("playlist, signed in, own") << "PLx" << true << true << false << true
                                              << queue + ",sidebar,library,delete" << "";
    QTest::newRow("playlist, signed out") << "PLx" << false << false << false << true << queue << "";
    // Without a library target an album's library button is shown but disabled. canDelete is set
    // here as well, yet an album gets no delete button.
    QTest::newRow("album without target") << "OLAKx" << true << true << false << true << queue + ",sidebar,library"
                                          << "library";
    QTest::newRow("album with target") << "MPREx" << true << false << true << true << queue + ",sidebar,library" << "";
    // Uploads get neither sidebar nor library nor delete, even when signed in and with canDelete
    // set.
    QTest::newRow("uploads") << "FEmusic_library_privately_owned_tracks" << true << true << false << true << queue
                             << "";
    // This list can be pinned to the sidebar but has no library button. The next row shows that
    // delete depends separately on canDelete.
    QTest::newRow("LM") << "LM" << true << false << false << true << queue + ",sidebar" << "";
    QTest::newRow("VLLM deletable") << "VLLM" << true << true << false << true << queue + ",sidebar,delete" << "";
    QTest::newRow("RDPN") << "RDPN" << true << false << false << true << queue + ",sidebar" << "";
    QTest::newRow("SE") << "SE" << true << false << false << true << queue + ",sidebar" << "";
    // With no playable song the playback buttons stay in place and are disabled, not removed.
    QTest::newRow("nothing playable") << "PLx" << false << false << false << false << queue
                                      << "play,playNext,addToQueue";
}

void TestPlaylistDetailPage::headerButtons()
{
    QFETCH(QString, id);
    QFETCH(bool, signedIn);
    QFETCH(bool, canDelete);
    QFETCH(bool, target);
    QFETCH(bool, playable);
    QFETCH(QString, keys);
    QFETCH(QString, disabled);
    // The playlist and the detail get the same id, so whichever of the two a rule looks at, it
    // sees the same kind of page.
    Rig rig(playlistOf(id));
    rig.account.set(signedIn);
    PlaylistDetail detail = detailOf(id, {track(QStringLiteral("a"), playable), track(QStringLiteral("b"), playable)});
    detail.canDelete = canDelete;
    if (target)
        detail.libraryTargetId = QStringLiteral("OLAK_target");
    rig.loaded(detail);
    QCOMPARE(rig.buttonKeys().join(QLatin1Char(',')), keys);
    // Disabled buttons are gathered in the order shown and compared as one text, so a wrongly
    // enabled button fails as surely as a wrongly disabled one.
    QStringList off;
    for (const auto &b : rig.page->headerButtons()) {
        if (!b.enabled)
            off.append(b.key);
    }
    QCOMPARE(off.join(QLatin1Char(',')), disabled);
}

void TestPlaylistDetailPage::rowMenus()
{
    // A deletable playlist: song menu, a separator and Remove; an
    // unplayable row keeps only Remove; a removal in flight offers none.
    Rig rig;
    // Row 0 is playable and row 1 is not, so one list covers the full menu and the reduced one.
    PlaylistDetail detail = detailOf(QStringLiteral("PL1"), {track(QStringLiteral("a")), track(QStringLiteral("b"), false)});
    Album record;
    record.id = QStringLiteral("MPREa");
    record.title = QStringLiteral("Record");
    detail.tracks[0].album = record;
    detail.canDelete = true;
    rig.loaded(detail);
    // The test owns the menu it gets back and has to free it, hence the unique_ptr.
    std::unique_ptr<QObject> menu(rig.page->rowMenu(0));
    auto *model = qobject_cast<ContextMenuModel *>(menu.get());
    QVERIFY(model);
    QVERIFY(model->indexOf(QStringLiteral("Go to Album")) >= 0);
    const int remove = model->indexOf(QStringLiteral("Remove from Playlist"));
    // Remove has to be the last entry with a separator directly above it, and is marked
    // destructive.
    QCOMPARE(remove, model->count() - 1);
    QVERIFY(model->entries()[remove].destructive);
    QCOMPARE(model->entries()[remove - 1].kind, MenuEntryKind::Separator);
    std::unique_ptr<QObject> unplayable(rig.page->rowMenu(1));
    // Only Remove is left, without the separator, since there is nothing above it to set apart.
    QCOMPARE(qobject_cast<ContextMenuModel *>(unplayable.get())->count(), 1);
    // Triggering works by index, so the position found above is used before anything changes the
    // menu.
    model->trigger(remove);
    rig.settle();
    QCOMPARE(rig.library.removals.size(), 1);
    QCOMPARE(rig.library.removals.first().videoId, QStringLiteral("a"));

    // An album: no go-to-album and no Remove; an unplayable album row has no menu.
    Rig album(playlistOf(QStringLiteral("OLAK1")));
    PlaylistDetail albumDetail = detailOf(QStringLiteral("OLAK1"), {track(QStringLiteral("a")), track(QStringLiteral("b"), false)});
    albumDetail.tracks[0].album = record;
    // Set on purpose: the missing Remove entry must come from the page being an album, not from a
    // missing right to delete.
    albumDetail.canDelete = true;
    album.loaded(albumDetail);
    std::unique_ptr<QObject> albumMenu(album.page->rowMenu(0));
    auto *albumModel = qobject_cast<ContextMenuModel *>(albumMenu.get());
    QVERIFY(albumModel);
    QCOMPARE(albumModel->indexOf(QStringLiteral("Go to Album")), -1);
    QCOMPARE(albumModel->indexOf(QStringLiteral("Remove from Playlist")), -1);
    // With neither a song menu nor Remove to offer, the page returns null and not an empty menu.
    QCOMPARE(album.page->rowMenu(1), nullptr);
}

void TestPlaylistDetailPage::rowMenuPlaysItsOwnEntry_data()
{
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("insertAbove");
    QTest::addColumn<QString>("played");
    // The log names the queued ids and the starting index. v1 was at row 1 when its menu opened;
    // the song inserted above moves it to index 2.
    QTest::newRow("a like inserted above") << false << true << "install new,v0,v1,v2@2";
    // With v0 gone the queue is v1,v2 and v1 starts at index 0. Using the row the menu was opened
    // on would start v2 instead.
    QTest::newRow("a row removed above") << false << false << "install v1,v2@0";
    // The fallback page hands over its loaded songs in a single "play" call, where the detail page
    // logs an "install".
    QTest::newRow("fallback page, a like inserted above") << true << true << "play new,v0,v1,v2@2";
}

// The list changes while a row's menu is open: its Play still starts the
// song the menu was opened on.
void TestPlaylistDetailPage::rowMenuPlaysItsOwnEntry()
{
    QFETCH(bool, fallback);
    QFETCH(bool, insertAbove);
    QFETCH(QString, played);
    // A new like is only added to Liked Music, so the insertion needs a page opened on that list.
    Rig rig(playlistOf(QStringLiteral("LM")));
    const PlaylistDetail detail = detailOf(QStringLiteral("LM"), tracks(3));
    PlaylistDetailViewModel *vm = nullptr;
    std::unique_ptr<QObject> menu;
    if (fallback) {
        // Closes the detail page, so that only the fallback page's view model is there to react to
        // the like.
        rig.page.reset();
        rig.openSimple(detail);
        vm = rig.simple->viewModel();
        // The menu is taken on v1 before the list changes; the change has to come between opening
        // and triggering.
        menu.reset(rig.simple->rowMenu(1));
    } else {
        rig.loaded(detail);
        vm = rig.page->viewModel();
        menu.reset(rig.page->rowMenu(1));
    }
    auto *model = qobject_cast<ContextMenuModel *>(menu.get());
    QVERIFY(model);
    if (insertAbove) {
        LikeStatusEvent like;
        like.videoId = QStringLiteral("new");
        like.status = LikeStatus::like;
        like.song = track(QStringLiteral("new"));
        // The batch has to carry the active account, because one for another account is ignored.
        rig.likes.batch = LikeStatusEventBatch{rig.likes.activeAccountID(), {like}, QUuid::createUuid()};
        emit rig.likes.lastLikeEventBatchChanged();
    } else {
        // Removal goes by the set video id; "sv0" is the one track() gives to v0.
        QVERIFY(vm->beginOptimisticTrackRemoval(QStringLiteral("sv0")));
    }
    rig.settle();
    model->trigger(model->indexOf(QStringLiteral("Play")));
    rig.settle();
    QVERIFY(!rig.player.log.isEmpty());
    // Only the first entry is compared. The detail page logs further steps after it.
    QCOMPARE(rig.player.log.first(), played);
}

void TestPlaylistDetailPage::playingARowQueuesThePlayableSongs()
{
    Rig rig;
    rig.loaded(detailOf(QStringLiteral("PL1"), {track(QStringLiteral("u1"), false), track(QStringLiteral("p1")),
                                                 track(QStringLiteral("u2"), false), track(QStringLiteral("p2"))}));
    // An unplayable row does nothing at all: no queue is installed and no intent is taken, so
    // music already playing is not disturbed.
    rig.page->playRow(0);
    rig.settle();
    QVERIFY(rig.player.log.isEmpty());
    QVERIFY(rig.player.intentPriorFlags.isEmpty());
    // Row 3 is p2. The queue leaves out the unplayable songs, so p2 is at index 1 of p1,p2.
    rig.page->playRow(3);
    rig.settle();
    // The closing steps run even when everything is already loaded: an append of no songs, then
    // the end of load number 1.
    QCOMPARE(rig.player.log, (QStringList{"install p1,p2@1", "start", "append ", "end 1"}));
    QCOMPARE(rig.player.intentPriorFlags, QList<bool>{false});
}

void TestPlaylistDetailPage::loadAndPlayRunsItsStepsInOrder()
{
    Rig rig;
    PlaylistDetail detail = detailOf(QStringLiteral("PL1"), tracks(3));
    detail.canDelete = true;
    // The token makes the list incomplete, which is why the install below is logged with "defer".
    rig.loaded(detail, QStringLiteral("more"));
    QVERIFY(rig.vm().hasMore());
    // The two gates stop the sequence in the middle of starting and of ending, so that the steps
    // in between can be seen.
    auto start = rig.player.holdStart();
    auto end = rig.player.holdEnd();
    rig.page->triggerHeaderButton(QStringLiteral("play"));
    // The intent is taken in the click, before anything suspends.
    QCOMPARE(rig.player.intentGeneration, quint64(1));
    rig.settle();
    // The sequence is waiting in the player's start, so nothing has been appended and no further
    // page has been asked for.
    QCOMPARE(rig.player.log, (QStringList{"install v0,v1,v2@0 defer", "start"}));
    QCOMPARE(rig.client.count(kPage), 0);

    // Started: only now the rest is fetched.
    start->release();
    rig.settle();
    QCOMPARE(rig.client.count(kPage), 1);
    // A removal begins while the last page is on its way.
    const auto snapshot = rig.vm().beginOptimisticTrackRemoval(QStringLiteral("sv1"));
    // The snapshot is what the removal is later confirmed with, so the rest of the test depends on
    // having one.
    QVERIFY(snapshot);
    // The page brings v3 and v4, but the append holds back while the removal is undecided;
    // otherwise a list that may yet change would go into the queue. The log therefore still has
    // two entries.
    rig.client.answer(rig.client.last(kPage), PlaylistContinuationResponse{tracks(2, 3), std::nullopt});
    rig.settle();
    QCOMPARE(rig.player.log.size(), 2);

    // The removal settles: then one append without the removed song, then the end.
    rig.vm().confirmTrackRemoval(*snapshot);
    rig.settle();
    QCOMPARE(rig.player.log, (QStringList{"install v0,v1,v2@0 defer", "start", "append v3,v4", "end 1"}));
    // The playback task covers the whole sequence, so it remains unfinished while the player is
    // still ending the load.
    QVERIFY(!rig.page->playbackTask().isFinished());
    end->release();
    rig.settle();
    QVERIFY(rig.page->playbackTask().isFinished());
}

void TestPlaylistDetailPage::aNewerIntentOrQueueLoadStopsTheAppend()
{
    Rig rig;
    rig.loaded(detailOf(QStringLiteral("PL1"), tracks(2)), QStringLiteral("more"));
    rig.page->playRow(0);
    rig.settle();
    // The first gesture has got past its start and is waiting for the further page when the second
    // one comes.
    QCOMPARE(rig.client.count(kPage), 1);
    // A second gesture installs and starts a newer queue while the first waits.
    auto start = rig.player.holdStart();
    rig.page->playRow(1);
    rig.settle();
    // Each gesture takes a new generation. The first sequence still carries 1 and can tell from
    // this that it has been overtaken.
    QCOMPARE(rig.player.intentGeneration, quint64(2));
    start->release();
    rig.settle();
    // The page answered here holds v2 alone. Both sequences had a reason to wait for it, so two
    // appends would show as two "append v2" entries.
    rig.client.answer(rig.client.last(kPage), PlaylistContinuationResponse{tracks(1, 2), std::nullopt});
    rig.settle();
    // Only the newer sequence appends, once.
    QCOMPARE(rig.player.log.filter(QStringLiteral("append")), QStringList{"append v2"});
    // Only load 2 is ended. The overtaken sequence must not end a load under its old number.
    QCOMPARE(rig.player.log.filter(QRegularExpression(QStringLiteral("^end"))), QStringList{"end 2"});

    // A stale intent installs nothing at all.
    Rig stale;
    stale.loaded(detailOf(QStringLiteral("PL1"), tracks(2)));
    // Holds the first sequence in its start, so that the newer intent below falls between the
    // start and the append.
    auto held = stale.player.holdStart();
    stale.page->playRow(0);
    stale.settle();
    // Takes an intent directly on the player, as a gesture from elsewhere in the app would.
    stale.player.beginIntent(false);
    held->release();
    stale.settle();
    // After the release the overtaken sequence stops: neither an append nor an end follows the
    // start.
    QCOMPARE(stale.player.log, (QStringList{"install v0,v1@0", "start"}));
}

void TestPlaylistDetailPage::playNextAndAddToQueue()
{
    Rig rig;
    PlaylistDetail detail = detailOf(QStringLiteral("PL1"), tracks(5));
    detail.author = artistOf(QStringLiteral("UCa"), QStringLiteral("Owner"));
    rig.loaded(detail);
    LogCapture log;
    rig.page->triggerHeaderButton(QStringLiteral("playNext"));
    rig.page->triggerHeaderButton(QStringLiteral("addToQueue"));
    // Checked without settling, so both calls have to reach the player within the click itself.
    QCOMPARE(rig.player.log, (QStringList{"next v0,v1,v2,v3,v4", "queue v0,v1,v2,v3,v4"}));
    // Queueing does not replace what is playing, so it takes no intent and cannot make a running
    // queue load stale.
    QVERIFY(rig.player.intentPriorFlags.isEmpty());
    QVERIFY(log.contains(QStringLiteral("Added 5 songs to play next")));
    QVERIFY(log.contains(QStringLiteral("Added 5 songs to end of queue")));

    // Queued songs without an album carry the page's fallback album.
    const QList<Song> queued =
        PlaylistDetailPageViewModel::playableTracks(detail.tracks, QStringLiteral("Owner"),
                                                    PlaylistPageText::fallbackAlbum(detail));
    QCOMPARE(queued.size(), 5);
    QVERIFY(queued.first().album);
    // The fallback album carries the playlist's own id.
    QCOMPARE(queued.first().album->id, QStringLiteral("PL1"));
}

void TestPlaylistDetailPage::libraryToggleTakesOneChangeAtATime()
{
    Rig rig;
    rig.loaded(detailOf(QStringLiteral("PL1"), tracks(1)));
    QCOMPARE(rig.button(QStringLiteral("library"))->title, QStringLiteral("Add to Library"));
    // Three requests in a row, two by the button and one directly, lead to a single write. The
    // first must therefore block the others before it suspends.
    rig.page->triggerHeaderButton(QStringLiteral("library"));
    rig.page->triggerHeaderButton(QStringLiteral("library"));
    rig.page->toggleLibrary();
    rig.settle();
    QCOMPARE(rig.library.writes.size(), 1);
    const auto write = rig.library.writes.first();
    QCOMPARE(write->kind, QStringLiteral("playlist"));
    QVERIFY(write->add);
    // The page's own playlist, not one rebuilt from the detail.
    QCOMPARE(write->playlist.title, QStringLiteral("Opened PL1"));
    // The wait the page asks the library to keep between applying a change and reconciling it; the
    // clock steps below measure exactly this.
    QCOMPARE(write->delay, Duration(500ms));
    QVERIFY(!rig.button(QStringLiteral("library"))->enabled);

    // Applied: the title follows the library and the button is back,
    // the success haptic waits for the reconciliation.
    rig.library.playlists.insert(QStringLiteral("PL1"));
    // Lets the write through. The library's contents were changed by the test just before, because
    // the button's title is read from the library and not from the write.
    write->gate->release();
    rig.settle();
    QVERIFY(rig.button(QStringLiteral("library"))->enabled);
    QCOMPARE(rig.button(QStringLiteral("library"))->title, QStringLiteral("Added to Library"));
    QVERIFY(rig.haptics.isEmpty());
    // 499 ms must not be enough and one more must be, which fixes the wait at exactly 500 ms.
    rig.clock.advance(499ms);
    rig.settle();
    QVERIFY(rig.haptics.isEmpty());
    rig.clock.advance(1ms);
    rig.settle();
    QCOMPARE(rig.haptics, QStringList{"success"});
}

void TestPlaylistDetailPage::lateFinishLeavesNewerChange()
{
    Rig rig;
    rig.loaded(detailOf(QStringLiteral("PL1"), tracks(1)));
    rig.page->toggleLibrary();
    rig.settle();
    // The first change is applied, but its 500 ms wait is still running because settling does not
    // move the clock.
    rig.library.writes[0]->gate->release();
    rig.settle();
    // X applied, still reconciling; Y starts.
    rig.library.playlists.insert(QStringLiteral("PL1"));
    rig.page->toggleLibrary();
    rig.settle();
    QCOMPARE(rig.library.writes.size(), 2);
    // The library holds PL1 by now, so the second toggle is a removal.
    QVERIFY(!rig.library.writes[1]->add);
    // X ends: Y's change still disables the button.
    rig.clock.advance(500ms);
    rig.settle();
    QCOMPARE(rig.haptics, QStringList{"success"});
    // When the first change ends it may clear the in-flight mark only if the mark is still its
    // own. Clearing it regardless would enable the button in the middle of the second change.
    QVERIFY(rig.page->isLibraryMutationInFlight());
    // Ends the second change by cancelling it. That frees the button but gives no haptic of either
    // kind, so the list still holds the one earlier success.
    rig.library.writes[1]->gate->release(std::make_exception_ptr(CancellationError()));
    rig.settle();
    QVERIFY(!rig.page->isLibraryMutationInFlight());
    QCOMPARE(rig.haptics, QStringList{"success"});
}

void TestPlaylistDetailPage::albumToggleUsesTheLibraryTarget()
{
    // Without a target: no call, the error haptic and its log line.
    {
        Rig rig(playlistOf(QStringLiteral("MPREb1")));
        rig.loaded(detailOf(QStringLiteral("MPREb1"), tracks(1)));
        LogCapture log;
        rig.page->toggleLibrary();
        rig.settle();
        QVERIFY(rig.library.writes.isEmpty());
        QCOMPARE(rig.haptics, QStringList{"error"});
        QVERIFY(log.contains(QStringLiteral("Album library target is unavailable for MPREb1"), QtDebugMsg));
        // The id appears in the debug line above but must not show up in anything logged at info
        // level.
        QCOMPARE(log.shownAtInfo(QStringLiteral("MPREb1")), QStringList());
        QVERIFY(!rig.page->isLibraryMutationInFlight());
    }
    // With one and no author: the album carries no artists list at all.
    Rig rig(playlistOf(QStringLiteral("MPREb1")));
    PlaylistDetail detail = detailOf(QStringLiteral("MPREb1"), tracks(2));
    detail.libraryTargetId = QStringLiteral("OLAKt");
    // Membership of an album is looked up by its library target and not by the id of the page, so
    // the target is what goes into the library here.
    rig.library.albumTargets.insert(QStringLiteral("OLAKt"));
    rig.loaded(detail);
    QCOMPARE(rig.button(QStringLiteral("library"))->title, QStringLiteral("Added to Library"));
    rig.page->toggleLibrary();
    rig.settle();
    QCOMPARE(rig.library.writes.size(), 1);
    const auto write = rig.library.writes.first();
    QCOMPARE(write->kind, QStringLiteral("album"));
    // The target is already in the library, so the toggle asks for its removal.
    QVERIFY(!write->add);
    QCOMPARE(write->target, QStringLiteral("OLAKt"));
    QVERIFY(!write->album.artists.has_value());
    // The album passes on the stated count only. There is none here, although two tracks are
    // loaded.
    QCOMPARE(write->album.trackCount, std::nullopt);
}

void TestPlaylistDetailPage::libraryFailureRollsBackAndLogs()
{
    Rig rig;
    rig.loaded(detailOf(QStringLiteral("PL1"), tracks(1)));
    LogCapture log;
    rig.page->toggleLibrary();
    rig.settle();
    // Releasing a gate with an exception makes the waiting write fail with it, as a refusal by the
    // service would.
    rig.library.writes[0]->gate->release(std::make_exception_ptr(Error(QStringLiteral("refused"))));
    rig.settle();
    QCOMPARE(rig.haptics, QStringList{"error"});
    QVERIFY(log.contains(QStringLiteral("Failed to update library status: refused")));
    QVERIFY(rig.button(QStringLiteral("library"))->enabled);
    // The library was never changed, so the title falls back to the offer to add.
    QCOMPARE(rig.button(QStringLiteral("library"))->title, QStringLiteral("Add to Library"));
}

void TestPlaylistDetailPage::toggleOutlivesItsPage()
{
    Rig rig;
    rig.loaded(detailOf(QStringLiteral("PL1"), tracks(1)));
    rig.page->toggleLibrary();
    rig.settle();
    // The handle is copied first, because the page that gives it out is about to be destroyed.
    const TaskHandle<void> task = rig.page->libraryTask();
    rig.page.reset();
    rig.library.writes[0]->gate->release();
    rig.clock.advance(500ms);
    rig.settle();
    QVERIFY(task.isFinished());
    // Both the write and its wait finish without the page, and the success is still reported.
    QCOMPARE(rig.haptics, QStringList{"success"});
}

void TestPlaylistDetailPage::deleteCallsBackOrDismisses()
{
    Rig rig;
    PlaylistDetail detail = detailOf(QStringLiteral("PLmine"), tracks(1));
    detail.canDelete = true;
    rig.loaded(detail);
    DestinationResolver resolver({});
    NavigationPath path(resolver);
    path.push(playlistOf(QStringLiteral("PLmine")));
    rig.page->setNavigationPath(&path);
    // The button only asks the library for the deletion. Nothing leaves the page until confirm()
    // reports that it went through.
    rig.page->triggerHeaderButton(QStringLiteral("delete"));
    QCOMPARE(rig.library.deletions.size(), 1);
    QCOMPARE(rig.library.deletions.first().id, QStringLiteral("PLmine"));
    QVERIFY(rig.library.deletions.first().canDelete);
    rig.library.confirm();
    // With no callback set, the page takes itself off the navigation path, from depth 1 to 0.
    QCOMPARE(path.depth(), 0);

    int called = 0;
    path.push(playlistOf(QStringLiteral("PLmine")));
    rig.page->setOnPlaylistDeleted([&called] { ++called; });
    rig.page->deletePlaylist();
    rig.library.confirm();
    QCOMPARE(called, 1);
    // A callback replaces the default dismissal: it ran once and the path still holds the
    // playlist.
    QCOMPARE(path.depth(), 1);
}

void TestPlaylistDetailPage::likeBatchesOnlyOnLikedMusicOfTheActiveAccount_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("applied");
    QTest::newRow("LM") << "LM" << "primary" << true << true;
    QTest::newRow("VLLM") << "VLLM" << "primary" << true << true;
    QTest::newRow("other account") << "LM" << "other" << true << false;
    QTest::newRow("other page") << "PL1" << "primary" << true << false;
    // A page covered by another one still applies the batch, so the list is up to date when the
    // user comes back to it.
    QTest::newRow("covered by a pushed page") << "LM" << "primary" << false << true;
}

void TestPlaylistDetailPage::likeBatchesOnlyOnLikedMusicOfTheActiveAccount()
{
    QFETCH(QString, id);
    QFETCH(QString, account);
    QFETCH(bool, shown);
    QFETCH(bool, applied);
    Rig rig(playlistOf(id));
    rig.loaded(detailOf(id, tracks(2)));
    // Set after loading, so a covered page is one that was shown and loaded before.
    rig.page->setShown(shown);
    LikeStatusEvent event;
    event.videoId = QStringLiteral("v0");
    // Taking back the like on v0 removes its row, from two rows to one. Where the batch does not
    // apply, both stay.
    event.status = LikeStatus::indifferent;
    LikeStatusEventBatch batch;
    batch.accountID = account;
    batch.events = {event};
    rig.likes.batch = batch;
    emit rig.likes.lastLikeEventBatchChanged();
    rig.settle();
    QCOMPARE(rig.page->tracks()->count(), applied ? 1 : 2);
}

void TestPlaylistDetailPage::loadStateAndPlayerBar()
{
    Rig rig;
    // Making the page starts no request; showing it does.
    QCOMPARE(rig.page->loadingStateValue(), int(PageLoadState::Idle));
    rig.page->setShown(true);
    rig.settle();
    QCOMPARE(rig.client.count(kFirst), 1);
    QCOMPARE(rig.page->loadingStateValue(), int(PageLoadState::Loading));
    rig.client.fail(rig.client.last(kFirst));
    rig.settle();
    QVERIFY(rig.page->showsError());
    // The player bar is hidden while a failed load is shown, and comes back with the retry while
    // that is still loading.
    QVERIFY(!rig.page->showsPlayerBar());
    QVERIFY(!rig.page->errorTitle().isEmpty());
    rig.page->retry();
    rig.settle();
    QCOMPARE(rig.client.count(kFirst), 2);
    QVERIFY(rig.page->showsPlayerBar());

    // Loaded without a detail: "not found", with the bar.
    rig.vm().replacePlaylistDetail(std::nullopt);
    rig.client.answer(rig.client.last(kFirst), PlaylistTracksResponse{detailOf(QStringLiteral("PL1"), tracks(1)), {}});
    rig.settle();
    // The load has succeeded, and taking the detail away leaves a loaded page with nothing to
    // show. The page presents that as an error which can be retried, and unlike a failed load it
    // keeps the bar.
    rig.vm().replacePlaylistDetail(std::nullopt);
    QVERIFY(rig.page->showsError());
    QCOMPARE(rig.page->errorTitle(), QStringLiteral("Unable to load playlist"));
    QCOMPARE(rig.page->errorMessage(), QStringLiteral("Playlist not found"));
    QVERIFY(rig.page->errorRetryable());
    QVERIFY(rig.page->showsPlayerBar());

    // A refresh while a removal is pending does nothing.
    Rig removing;
    PlaylistDetail detail = detailOf(QStringLiteral("PL1"), tracks(2));
    detail.canDelete = true;
    removing.loaded(detail);
    // The removal is neither confirmed nor rolled back, so it is still pending when the refresh is
    // asked for.
    QVERIFY(removing.vm().beginOptimisticTrackRemoval(QStringLiteral("sv0")));
    removing.page->pullToRefresh()->refresh();
    removing.settle();
    // Only the first load's request exists. Reloading now could bring back the row being removed.
    QCOMPARE(removing.client.count(kFirst), 1);
}

void TestPlaylistDetailPage::listModelFollowsTheViewModel()
{
    Rig rig;
    PlaylistTrackListModel *rows = rig.page->tracks();
    // Qt's tester checks the model's signals and indexes at every change and turns a broken rule
    // into a test failure. It is attached before loading so that the first fill is checked as
    // well.
    QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    PlaylistDetail detail = detailOf(QStringLiteral("PL1"), tracks(3));
    detail.canDelete = true;
    rig.loaded(detail, QStringLiteral("more"));
    QCOMPARE(rows->count(), 3);

    // The spies start after the first load, so they count only the changes made below.
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);

    // An appended page: rows at the end, no reset.
    spawn(rig.vm().loadMore());
    rig.settle();
    rig.client.answer(rig.client.last(kPage), PlaylistContinuationResponse{tracks(2, 3), std::nullopt});
    rig.settle();
    QCOMPARE(resets.size(), 0);
    QCOMPARE(inserted.size(), 1);
    // The signal's second and third arguments are the first and last new row: v3 and v4 go to rows
    // 3 and 4, after the three already there.
    QCOMPARE(inserted.first().at(1).toInt(), 3);
    QCOMPARE(inserted.first().at(2).toInt(), 4);

    // A removal and its rollback: that row out, then back in place.
    const auto snapshot = rig.vm().beginOptimisticTrackRemoval(QStringLiteral("sv1"));
    QVERIFY(snapshot);
    // Read without settling, so the row leaves at once. The rollback is a task and needs the
    // settle below before its row is back.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 1);
    spawn(rig.vm().rollbackTrackRemoval(*snapshot));
    rig.settle();
    QCOMPARE(inserted.size(), 2);
    // The row returns to its old place, row 1, and not to the end.
    QCOMPARE(inserted.last().at(1).toInt(), 1);
    QCOMPARE(rows->index(1).data(PlaylistTrackListModel::VideoIdRole).toString(), QStringLiteral("v1"));

    // The same entries with an enriched title: that row changes, no reset.
    PlaylistDetail enriched = *rig.vm().playlistDetail();
    // Only the title differs; the entries and their order are the same, which lets the model
    // report a change instead of rebuilding.
    enriched.tracks[2].title = QStringLiteral("Real title");
    changed.clear();
    rig.vm().replacePlaylistDetail(enriched);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
    QCOMPARE(rows->index(2).data(PlaylistTrackListModel::TitleRole).toString(), QStringLiteral("Real title"));

    // The player's track marks its rows.
    changed.clear();
    rig.player.current = QStringLiteral("v4");
    emit rig.player.nowPlayingChanged();
    // Only v4's row changes, as no row was current before. One signal is enough.
    QCOMPARE(changed.size(), 1);
    QVERIFY(rows->index(4).data(PlaylistTrackListModel::IsCurrentRole).toBool());
    QVERIFY(!rows->index(3).data(PlaylistTrackListModel::IsCurrentRole).toBool());

    // A different list resets.
    rig.vm().replacePlaylistDetail(detailOf(QStringLiteral("PL1"), tracks(2, 10)));
    // The new list starts at v10 and shares no entry with the old one, so a reset replaces row by
    // row changes.
    QCOMPARE(resets.size(), 1);
    QCOMPARE(rows->count(), 2);
}

namespace {
// The numbers a view shows: read when a row comes in or announces a change,
// never re-read otherwise.
struct ShownNumbers
{
    // Reads all rows once and from then on only what the model announces, as a view does. A
    // shifted row whose number changed without a signal keeps its old text and makes the
    // comparison fail.
    explicit ShownNumbers(QAbstractItemModel *model)
    {
        const auto read = [model](int row) { return model->index(row, 0).data(PlaylistTrackListModel::NumberRole).toString(); };
        const auto readAll = [this, model, read] {
            numbers.clear();
            for (int row = 0; row < model->rowCount(); ++row)
                numbers.append(read(row));
        };
        readAll();
        // The model is the context object, so the connections last as long as it does. The lambdas
        // also hold `this`, so a ShownNumbers must not be copied, nor destroyed while the model
        // can still change.
        QObject::connect(model, &QAbstractItemModel::modelReset, model, readAll);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [this, read](const QModelIndex &, int first, int last) {
            // Inserting in rising order keeps each target position valid: rows 3 and 4 go in as 3
            // first, then 4.
            for (int row = first; row <= last; ++row)
                numbers.insert(row, read(row));
        });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, [this](const QModelIndex &, int first, int last) {
            numbers.remove(first, last - first + 1);
        });
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this, read](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                             // In Qt an empty role list means that any role may have changed, so
                             // it is read as including the number.
                             if (!roles.isEmpty() && !roles.contains(PlaylistTrackListModel::NumberRole))
                                 return;
                             for (int row = from.row(); row <= to.row(); ++row)
                                 numbers[row] = read(row);
                         });
    }
    QString text() const { return numbers.join(QLatin1Char(' ')); }
    QStringList numbers;
};
} // namespace

// A live insert at the top, a removal and its rollback shift rows: every
// shifted row shows its new place.
void TestPlaylistDetailPage::rowNumbersFollowShiftedRows()
{
    Rig rig(playlistOf(QStringLiteral("LM")));
    PlaylistDetail detail = detailOf(QStringLiteral("LM"), tracks(3));
    detail.canDelete = true;
    rig.loaded(detail);
    ShownNumbers shown(rig.page->tracks());
    QCOMPARE(shown.text(), QStringLiteral("1 2 3"));

    LikeStatusEvent like;
    like.videoId = QStringLiteral("new");
    like.status = LikeStatus::like;
    like.song = track(QStringLiteral("new"));
    // A like from the active account puts its song at the top and shifts the three others down.
    rig.likes.batch = LikeStatusEventBatch{rig.likes.activeAccountID(), {like}, QUuid::createUuid()};
    emit rig.likes.lastLikeEventBatchChanged();
    rig.settle();
    QCOMPARE(rig.page->tracks()->count(), 4);
    // If only the insertion were announced, the new row would read 1 above the old texts, giving
    // "1 1 2 3".
    QCOMPARE(shown.text(), QStringLiteral("1 2 3 4"));

    const auto snapshot = rig.vm().beginOptimisticTrackRemoval(QStringLiteral("sv0"));
    QVERIFY(snapshot);
    // Without a change signal for the rows below, taking out the second row would leave "1 3 4".
    QCOMPARE(shown.text(), QStringLiteral("1 2 3"));
    spawn(rig.vm().rollbackTrackRemoval(*snapshot));
    rig.settle();
    // The returning row is number 2 again. Unannounced shifts would show here as "1 2 2 3".
    QCOMPARE(shown.text(), QStringLiteral("1 2 3 4"));
}

void TestPlaylistDetailPage::leavingThePageKeepsLoadingTheQueue_data()
{
    QTest::addColumn<bool>("beforeStart");
    QTest::newRow("left before the queue started") << true;
    QTest::newRow("left while the rest is fetched") << false;
}

// Play, then leave the page at once: the sequence still appends the pages it
// had still to fetch, and ends the queue load.
void TestPlaylistDetailPage::leavingThePageKeepsLoadingTheQueue()
{
    QFETCH(bool, beforeStart);
    Rig rig;
    rig.loaded(detailOf(QStringLiteral("PL1"), tracks(3)), QStringLiteral("more"));
    // The gate is held in one case only. Otherwise the queue starts at once and the page is left
    // while the further page is being fetched.
    std::shared_ptr<Gate> start = beforeStart ? rig.player.holdStart() : nullptr;
    rig.page->triggerHeaderButton(QStringLiteral("play"));
    rig.settle();
    // Copied before the page goes, to see at the end that the sequence finished and was not
    // cancelled.
    const TaskHandle<void> task = rig.page->playbackTask();
    rig.page.reset();
    if (start) {
        start->release();
        rig.settle();
    }
    // In both cases the request for the further page is out by now. Where the start was held, the
    // request was made after the page had already closed.
    QCOMPARE(rig.client.count(kPage), 1);
    rig.client.answer(rig.client.last(kPage), PlaylistContinuationResponse{tracks(2, 3), std::nullopt});
    rig.settle();
    // The same steps as in a run where the page stays open, with the load ended under its own
    // number.
    QCOMPARE(rig.player.log, (QStringList{"install v0,v1,v2@0 defer", "start", "append v3,v4", "end 1"}));
    QVERIFY(task.isFinished());
}

void TestPlaylistDetailPage::formatDuration_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("185") << 185.0 << "3:05";
    // There is no hours part: 3725 = 62 × 60 + 5.
    QTest::newRow("3725 stays in minutes") << 3725.0 << "62:05";
    QTest::newRow("59.9 truncates") << 59.9 << "0:59";
    QTest::newRow("NaN") << std::nan("") << "--:--";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "--:--";
    // A finite number, but far beyond any integer type, so it has to be caught before the
    // conversion, which C++ leaves undefined for such values.
    QTest::newRow("1e300") << 1e300 << "--:--";
    QTest::newRow("negative reads as the start") << -5.0 << "0:00";
    // Truncating gives zero, and the result must not carry a minus sign.
    QTest::newRow("a fraction below zero") << -0.5 << "0:00";
}

void TestPlaylistDetailPage::formatDuration()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(PlaylistPageText::formatDuration(seconds), text);
}

void TestPlaylistDetailPage::fallbackRowPlaysFromItsPlayablePosition()
{
    Rig rig;
    QList<Song> list = tracks(6);
    // With rows 1 and 3 unplayable, the playable songs are v0, v2, v4 and v5.
    list[1].isPlayable = false;
    list[3].isPlayable = false;
    list[4].album.reset();
    PlaylistDetail detail = detailOf(QStringLiteral("PL9"), list);
    detail.author = artistOf(QStringLiteral("UCo"), QStringLiteral("Owner"));
    rig.openSimple(detail);
    QVERIFY(rig.simple->canPlay());
    QCOMPARE(rig.simple->authorName(), QStringLiteral("Owner"));
    // Row 4 is v4, which is at position 2 among the playable songs, hence "@2" in the log. The
    // second call is on an unplayable row and adds nothing.
    rig.simple->playRow(4);
    rig.simple->playRow(3);
    rig.settle();
    // Only the loaded songs, as they are, and no intent of the page's own.
    QCOMPARE(rig.player.log, QStringList{"play v0,v2,v4,v5@2"});
    // No intent is recorded for the page itself; it leaves everything to the player's single play
    // call.
    QVERIFY(rig.player.intentPriorFlags.isEmpty());
    std::unique_ptr<QObject> menu(rig.simple->rowMenu(0));
    auto *model = qobject_cast<ContextMenuModel *>(menu.get());
    QVERIFY(model);
    // The fallback page does not offer removal, and its unplayable row therefore has no menu at
    // all.
    QCOMPARE(model->indexOf(QStringLiteral("Remove from Playlist")), -1);
    QCOMPARE(rig.simple->rowMenu(1), nullptr);
    // The 200 seconds given by track() are 3 × 60 + 20.
    QCOMPARE(rig.simple->tracks()->index(0).data(PlaylistTrackListModel::ShortDurationRole).toString(),
             QStringLiteral("3:20"));

    // Nothing playable: Play and Shuffle are off.
    Rig none;
    none.openSimple(detailOf(QStringLiteral("PL8"), {track(QStringLiteral("a"), false)}));
    QVERIFY(!none.simple->canPlay());
}

void TestPlaylistDetailPage::fallbackShuffle_data()
{
    QTest::addColumn<ShuffleMode>("mode");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QList<bool>>("intents");
    // Turning shuffle on comes before playing, so the queue is started with shuffle already
    // active. This is also the one case that records an intent, with the flag true.
    QTest::newRow("off turns on first") << ShuffleMode::off << QStringList{"shuffle on", "play v0,v1@0"}
                                        << QList<bool>{true};
    QTest::newRow("on stays") << ShuffleMode::on << QStringList{"play v0,v1@0"} << QList<bool>{};
    // Smart shuffle counts as on and is not reduced to the plain mode.
    QTest::newRow("smart stays") << ShuffleMode::smart << QStringList{"play v0,v1@0"} << QList<bool>{};
}

void TestPlaylistDetailPage::fallbackShuffle()
{
    QFETCH(ShuffleMode, mode);
    QFETCH(QStringList, log);
    QFETCH(QList<bool>, intents);
    Rig rig;
    rig.player.mode = mode;
    rig.openSimple(detailOf(QStringLiteral("PL9"), tracks(2)));
    rig.simple->shuffle();
    rig.settle();
    QCOMPARE(rig.player.log, log);
    QCOMPARE(rig.player.intentPriorFlags, intents);
    QCOMPARE(rig.player.mode, mode == ShuffleMode::off ? ShuffleMode::on : mode);
}

// ---- refine ------------------------------------------------------------------

namespace {

using View = RefinePlaylistSheetModel::View;

// A page over a loaded playlist of `count` tracks with the scripted model.
void openWithModel(Rig &rig, const QString &id, int count, bool available = true)
{
    // Availability and the model pointer are both set before the page is opened, because the page
    // gets its model from the environment at that point. The Rig's first page is replaced, so the
    // sheet has to be fetched after this call.
    rig.model.setAvailable(available, QStringLiteral("off"));
    rig.languageModel = &rig.model;
    rig.open(playlistOf(id));
    rig.loaded(detailOf(id, tracks(count)));
}

// The removals and the order are pasted in as they are, so callers pass ids already in quotes and
// separated by commas. The reasoning is not escaped either and must hold no quotes.
QByteArray changesJson(const QString &removals, const std::optional<QString> &order, const QString &reasoning)
{
    QString json = QStringLiteral("{\"removals\":[") + removals + QLatin1Char(']');
    // No value leaves the key out altogether, while an empty text writes an empty list. The
    // outcomes below test both.
    if (order)
        json += QStringLiteral(",\"reorderedIds\":[") + *order + QLatin1Char(']');
    json += QStringLiteral(",\"reasoning\":\"") + reasoning + QStringLiteral("\"}");
    return json.toUtf8();
}

} // namespace

void TestPlaylistDetailPage::refineOffered_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("model"); // 0 none, 1 unavailable, 2 available
    QTest::addColumn<bool>("offered");
    // Needs both an available model and a real playlist; the rows below take away one of the two
    // at a time.
    QTest::newRow("playlist") << "PLx" << 2 << true;
    QTest::newRow("Liked Music is a playlist") << "LM" << 2 << true;
    QTest::newRow("model unavailable") << "PLx" << 1 << false;
    QTest::newRow("no model") << "PLx" << 0 << false;
    QTest::newRow("album") << "MPREx" << 2 << false;
    QTest::newRow("uploads") << "FEmusic_library_privately_owned_tracks" << 2 << false;
}

void TestPlaylistDetailPage::refineOffered()
{
    QFETCH(QString, id);
    QFETCH(int, model);
    QFETCH(bool, offered);
    Rig rig(playlistOf(id));
    if (model > 0) {
        // This reopens the page with the model. In the other branch the page made by the Rig is
        // used, which was given none.
        openWithModel(rig, id, 2, model == 2);
    } else {
        rig.loaded(detailOf(id, tracks(2)));
    }
    QCOMPARE(rig.button(QStringLiteral("refine")).has_value(), offered);
    if (offered) {
        QCOMPARE(rig.button(QStringLiteral("refine"))->icon, QStringLiteral("sparkles"));
        // Refine sits before Delete.
        QVERIFY(!rig.buttonKeys().contains(QStringLiteral("delete"))
                || rig.buttonKeys().indexOf(QStringLiteral("refine")) < rig.buttonKeys().indexOf(QStringLiteral("delete")));
        // The model going away takes the button with it.
        QSignalSpy header(rig.page.get(), &PlaylistDetailPageViewModel::headerChanged);
        rig.model.setAvailable(false, QStringLiteral("off"));
        // One signal for the change of availability. Without it the header would keep showing a
        // button that no longer works.
        QCOMPARE(header.size(), 1);
        QVERIFY(!rig.button(QStringLiteral("refine")));
    } else {
        // A key that is not offered must do nothing when triggered, so no sheet can open on an
        // album or without a model.
        rig.page->triggerHeaderButton(QStringLiteral("refine"));
        QVERIFY(!rig.page->refineSheet()->isPresented());
    }
}

void TestPlaylistDetailPage::refinePrompts_data()
{
    QTest::addColumn<FoundationModelsPromptVersion>("version");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("prompt");
    const auto newer = FoundationModelsPromptVersion::optimized26_4AndLater;
    const auto older = FoundationModelsPromptVersion::legacy26_0To26_3;
    const QString line0 = QStringLiteral("1. Song v0 - Artist v0 (video ID: v0)");
    QStringList lines25;
    // At most 25 tracks are described, whatever the size of the playlist. Lines count from 1 and
    // ids from 0, so the last one is "25. Song v24".
    for (int i = 0; i < 25; ++i)
        lines25.append(QStringLiteral("%1. Song v%2 - Artist v%2 (video ID: v%2)").arg(i + 1).arg(i));
    // Has leading blanks and a line break on purpose: the request must reach the prompt untrimmed.
    const QString request = QStringLiteral("  Remove duplicates\n");
    // Closes the newer prompt only; the older one ends with the request.
    const QString closing = QStringLiteral(
        "\n\nReturn only the removals, optional reordering, and a brief reasoning string needed for the request.");
    // States the full size and the number described separately, 40 against 25, so the model knows
    // that it does not see every song.
    QTest::newRow("26.4+, 40 tracks: 25 described")
        << newer << 40
        << QStringLiteral("Playlist has 40 songs. You can review details for 25 songs.\n\nTracks:\n")
               + lines25.join(QLatin1Char('\n')) + QStringLiteral("\n\nRequest: ") + request + closing;
    QTest::newRow("26.4+, 1 track")
        << newer << 1
        << QStringLiteral("Playlist has 1 song. You can review details for 1 song.\n\nTracks:\n") + line0
               + QStringLiteral("\n\nRequest: ") + request + closing;
    // With nothing to describe, the track lines give way to a note telling the model to propose
    // nothing.
    QTest::newRow("26.4+, no tracks")
        << newer << 0
        << QStringLiteral("Playlist has 0 songs. You can review details for 0 songs.\n\nTracks:\n"
                          "No track details fit in the on-device context window.\n"
                          "Return no removals or reordering, and explain that the request needs to be shorter."
                          "\n\nRequest: ")
               + request + closing;
    QTest::newRow("26.0-26.3, 40 tracks")
        << older << 40
        << QStringLiteral("Playlist (40 songs, showing 25):\n\n") + lines25.join(QLatin1Char('\n'))
               + QStringLiteral("\n\nRequest: ") + request;
    QTest::newRow("26.0-26.3, 1 track: always songs")
        << older << 1 << QStringLiteral("Playlist (1 songs, showing 1):\n\n") + line0 + QStringLiteral("\n\nRequest: ") + request;
    // No placeholder here: the empty track list simply leaves its blank lines in place.
    QTest::newRow("26.0-26.3, no tracks")
        << older << 0 << QStringLiteral("Playlist (0 songs, showing 0):\n\n\n\nRequest: ") + request;
}

void TestPlaylistDetailPage::refinePrompts()
{
    QFETCH(FoundationModelsPromptVersion, version);
    QFETCH(int, count);
    QFETCH(QString, prompt);
    Rig rig;
    openWithModel(rig, QStringLiteral("PL1"), count);
    RefinePlaylistSheetModel *sheet = rig.page->refineSheet();
    // The version has to be chosen before refine(), which builds the prompt and sends it.
    sheet->setPromptVersion(version);
    rig.page->triggerHeaderButton(QStringLiteral("refine"));
    sheet->refine(QStringLiteral("  Remove duplicates\n"));
    // The request is with the model as soon as refine() returns; no waiting is needed.
    QCOMPARE(rig.model.requests().size(), 1);
    const LanguageModelRequest &sent = rig.model.requests().first();
    QCOMPARE(sent.prompt, prompt);
    QCOMPARE(sent.instructions, PlaylistRefinement::instructions(version));
    // These are the lengths of the two instruction texts. A change to their wording has to be
    // matched here.
    QCOMPARE(sent.instructions.size(), version == FoundationModelsPromptVersion::optimized26_4AndLater ? 523 : 441);
    QVERIFY(!sent.instructions.endsWith(QLatin1Char('\n')));
    QVERIFY(sent.includeSchemaInPrompt);
    // Compared as JSON, which looks at the content of the two schemas and not at the objects.
    QCOMPARE(sent.schema->toJson(), PlaylistChanges::generationSchema().toJson());
}

void TestPlaylistDetailPage::refineStreamsAProposalThatIsOnlyShown()
{
    Rig rig;
    openWithModel(rig, QStringLiteral("PL1"), 3);
    RefinePlaylistSheetModel *sheet = rig.page->refineSheet();
    QVERIFY(!sheet->isPresented());
    rig.page->triggerHeaderButton(QStringLiteral("refine"));
    QVERIFY(sheet->isPresented());
    // Counts how often the sheet has been opened; reopening it below gives 2.
    QCOMPARE(sheet->presentation(), 1);
    QCOMPARE(sheet->view(), View::Prompt);
    QCOMPARE(sheet->suggestions(), (QStringList{"Remove duplicates", "Make it more upbeat", "Better flow"}));

    LogCapture logs;
    sheet->refine(QStringLiteral("Make it more upbeat"));
    QCOMPARE(sheet->view(), View::Loading);
    // The request is logged at debug level only.
    for (const LogCapture::Entry &entry : logs.entries()) {
        if (entry.message.contains(QStringLiteral("Make it more upbeat")))
            QCOMPARE(entry.type, QtDebugMsg);
    }
    LanguageModelResponseWriter &writer = rig.model.pending();
    // The array is not closed yet, but the ids that have arrived are already shown.
    writer.append(R"({"removals":["v1","gone")");
    QTRY_COMPARE(sheet->view(), View::Streaming);
    QVERIFY(sheet->streamingReasoning().isEmpty());
    const QVariantList rows = sheet->removalRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].toMap().value(QStringLiteral("title")), QStringLiteral("Song v1"));
    QCOMPARE(rows[0].toMap().value(QStringLiteral("artists")), QStringLiteral("Artist v1"));
    // "gone" is not in the playlist. It is kept as a row and marked as unmatched, so the proposal
    // is shown as the model gave it.
    QVERIFY(!rows[1].toMap().value(QStringLiteral("matched")).toBool());
    // Closes the array and stops inside the reasoning, whose text is shown as far as it has come.
    writer.append(R"(],"reasoning":"Slower songs go)");
    QTRY_COMPARE(sheet->streamingReasoning(), QStringLiteral("Slower songs go"));
    writer.append(R"(."})");
    writer.finish();
    waitFor(sheet->refineTask());
    QCOMPARE(sheet->view(), View::Result);
    QCOMPARE(sheet->reasoning(), QStringLiteral("Slower songs go."));
    QCOMPARE(sheet->state().playlistChanges->removals, (QStringList{"v1", "gone"}));
    // The partial proposal is dropped once the full one is there, so the two are never held side
    // by side.
    QVERIFY(!sheet->state().partialChanges);
    QVERIFY(sheet->canApply());
    QVERIFY(!sheet->showsNoChanges());
    QVERIFY(logs.contains(QStringLiteral("Got playlist changes: 2 removals, reordered=0")));

    // Done closes the sheet and changes nothing; reopening shows the proposal.
    sheet->apply();
    QVERIFY(!sheet->isPresented());
    // Applying leaves the view model, the rows and the player as they were.
    QCOMPARE(rig.vm().playlistDetail()->tracks.size(), 3);
    QCOMPARE(rig.page->tracks()->rowCount(), 3);
    QVERIFY(rig.player.log.isEmpty());
    rig.page->triggerHeaderButton(QStringLiteral("refine"));
    QCOMPARE(sheet->presentation(), 2);
    QCOMPARE(sheet->view(), View::Result);

    // Try Again goes back to the request; a new refinement clears the old proposal first.
    sheet->tryAgain();
    QCOMPARE(sheet->view(), View::Prompt);
    // Going back drops the proposal itself and not just the view of it.
    QVERIFY(!sheet->state().playlistChanges);
    sheet->refine(QStringLiteral("Better flow"));
    QCOMPARE(sheet->view(), View::Loading);
    QCOMPARE(rig.model.requests().size(), 2);
    // Closing the sheet does not stop it.
    sheet->dismiss();
    // No removals and no new order: a valid answer that proposes nothing.
    rig.model.pending().append(changesJson(QString(), std::nullopt, QStringLiteral("Fine as is")));
    rig.model.pending().finish();
    waitFor(sheet->refineTask());
    QCOMPARE(sheet->view(), View::Result);
    QVERIFY(sheet->showsNoChanges());
    // A result without changes is shown but cannot be applied, so the apply() below has to leave
    // the sheet open.
    QVERIFY(!sheet->canApply());
    QVERIFY(sheet->removalRows().isEmpty());
    // Done is off with nothing to apply.
    rig.page->triggerHeaderButton(QStringLiteral("refine"));
    sheet->apply();
    QVERIFY(sheet->isPresented());
}

void TestPlaylistDetailPage::refineOutcomes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("error"); // -1 none, -2 cancelled, else a GenerationError kind
    QTest::addColumn<View>("view");
    QTest::addColumn<bool>("reordered");
    QTest::addColumn<bool>("canApply");
    QTest::addColumn<QString>("message");
    // The order of the three tracks that the test loads, so sending it back means no change.
    const QString current = QStringLiteral("\"v0\",\"v1\",\"v2\"");
    QTest::newRow("a new order is kept") << changesJson(QString(), QStringLiteral("\"v2\",\"v0\",\"v1\""), "r") << -1
                                         << View::Result << true << true << QString();
    // An order equal to the present one is discarded. Otherwise the sheet would offer to apply a
    // change that does nothing.
    QTest::newRow("the current order is no reordering")
        << changesJson(QString(), current, "r") << -1 << View::Result << false << false << QString();
    QTest::newRow("an empty order is no reordering")
        << changesJson(QString(), QString(), "r") << -1 << View::Result << false << false << QString();
    // A list that leaves out v2 differs from the present order and counts as one, without any
    // check that it is complete.
    QTest::newRow("a shorter order is kept") << changesJson(QString(), QStringLiteral("\"v0\",\"v1\""), "r") << -1
                                             << View::Result << true << true << QString();
    // The removal matches no song in the playlist, yet it makes the proposal one that can be
    // applied.
    QTest::newRow("an unknown id still counts") << changesJson(QStringLiteral("\"zz\""), std::nullopt, "r") << -1
                                                << View::Result << false << true << QString();
    // The stream ends normally but a required field is missing, so there is no result. No error is
    // shown either; the sheet returns to the request.
    QTest::newRow("no reasoning: back to the request")
        << QByteArray(R"({"removals":["v1"]})") << -1 << View::Prompt << false << false << QString();
    QTest::newRow("no removals: back to the request")
        << QByteArray(R"({"reasoning":"r"})") << -1 << View::Prompt << false << false << QString();
    // The removal that arrived before the error is thrown away, and the sheet shows the error's
    // own text on the request view.
    QTest::newRow("an error shows its message")
        << QByteArray(R"({"removals":["v1"])") << int(GenerationError::Kind::exceededContextWindowSize) << View::Prompt
        << false << false << GenerationError(GenerationError::Kind::exceededContextWindowSize).localizedDescription();
    QTest::newRow("a cancellation shows nothing")
        << QByteArray(R"({"removals":[)") << -2 << View::Prompt << false << false << QString();
}

void TestPlaylistDetailPage::refineOutcomes()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, error);
    QFETCH(View, view);
    QFETCH(bool, reordered);
    QFETCH(bool, canApply);
    QFETCH(QString, message);
    Rig rig;
    openWithModel(rig, QStringLiteral("PL1"), 3);
    RefinePlaylistSheetModel *sheet = rig.page->refineSheet();
    rig.page->triggerHeaderButton(QStringLiteral("refine"));
    // Stays null where the stream is to end normally. The table holds plain numbers, which are
    // turned into the exception to throw here.
    std::exception_ptr failure;
    if (error == -2)
        failure = std::make_exception_ptr(CancellationError());
    else if (error >= 0)
        failure = std::make_exception_ptr(GenerationError(GenerationError::Kind(error)));
    // The answer comes in two pieces, cut after five bytes and so inside the first key, as in
    // `{"rem` and `ovals`. The pieces make sense only when joined.
    rig.model.enqueue({{answer.left(5), answer.mid(5)}, failure});
    LogCapture logs;
    sheet->refine(QStringLiteral("x"));
    waitFor(sheet->refineTask());
    QCOMPARE(sheet->view(), view);
    QVERIFY(!sheet->state().isRefining);
    QVERIFY(!sheet->state().partialChanges);
    // False both when there is no proposal and when there is one without an order.
    QCOMPARE(sheet->state().playlistChanges && sheet->state().playlistChanges->reorderedIds.has_value(), reordered);
    QCOMPARE(sheet->canApply(), canApply);
    QCOMPARE(sheet->errorMessage(), message);
    QCOMPARE(sheet->hasError(), !message.isEmpty());
    // A cancellation shows no message in the sheet but is logged just like an error.
    QCOMPARE(logs.contains(QStringLiteral("AI error in playlist refinement")), failure != nullptr);
    // The playlist is untouched.
    QCOMPARE(videoIds(rig.vm().playlistDetail()->tracks), QStringLiteral("v0,v1,v2"));
}

void TestPlaylistDetailPage::refineWithoutAModelShowsWhy()
{
    Rig rig;
    openWithModel(rig, QStringLiteral("PL1"), 2);
    RefinePlaylistSheetModel *sheet = rig.page->refineSheet();
    rig.page->triggerHeaderButton(QStringLiteral("refine"));
    // The model goes away with the sheet open.
    rig.model.setAvailable(false, QStringLiteral("off"));
    LogCapture logs;
    sheet->refine(QStringLiteral("Better flow"));
    // The failure is known at once, without a task to wait for. The log and the empty request list
    // below show that the model was never asked.
    QCOMPARE(sheet->view(), View::Prompt);
    QCOMPARE(sheet->errorMessage(), QStringLiteral("The local language model is not available"));
    QVERIFY(logs.contains(QStringLiteral("Attempted to create analysis session but AI is not available")));
    QVERIFY(rig.model.requests().isEmpty());
    // Try Again clears the message.
    sheet->tryAgain();
    QVERIFY(!sheet->hasError());
}

void TestPlaylistDetailPage::refineNeedsMoreThanSpacesAndTabs_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces and tabs") << " \t  \t" << false;
    // Only blanks and tabs are ignored, so a line break by itself is enough to enable the button.
    QTest::newRow("a line break") << "\n" << true;
    QTest::newRow("text in spaces") << "  a  " << true;
    // Space characters outside ASCII count as blanks too.
    QTest::newRow("no-break and ideographic spaces") << QStringLiteral("\u00a0\u3000") << false;
}

void TestPlaylistDetailPage::refineNeedsMoreThanSpacesAndTabs()
{
    QFETCH(QString, request);
    QFETCH(bool, enabled);
    Rig rig;
    // No model is set and nothing is loaded, so the answer depends on the text alone.
    QCOMPARE(rig.page->refineSheet()->canRefine(request), enabled);
}

void TestPlaylistDetailPage::closingThePageCancelsARefinement()
{
    Rig rig;
    openWithModel(rig, QStringLiteral("PL1"), 2);
    RefinePlaylistSheetModel *sheet = rig.page->refineSheet();
    rig.page->triggerHeaderButton(QStringLiteral("refine"));
    sheet->refine(QStringLiteral("Better flow"));
    rig.model.pending().append(R"({"removals":[)");
    // The stream must have begun, so that closing the page interrupts a request that is really
    // running.
    QTRY_COMPARE(sheet->view(), View::Streaming);
    // Taken before the page goes, because the sheet that holds the task goes with it.
    const TaskHandle<void> running = sheet->refineTask();
    rig.page.reset();
    waitFor(running);
    // The cancellation reaches the model's side as well, so it does not go on producing an answer
    // for a closed page. A library change, by contrast, is carried through.
    QVERIFY(rig.model.pending().isCancelled());
}

// With a model server on this machine the Refine button is there, and the
// proposal streams from the server into the sheet.
void TestPlaylistDetailPage::refineOverALocalModelServer()
{
    FixtureServer server;
    QVERIFY(server.listen());
    // The probe needs a list of models to find, so this is set up before the backend is made.
    serveModelList(server);
    // The proposal is split over two pieces of the stream, so it has to be put together before it
    // can be read whole.
    enqueueChatAnswer(server, chatStream({QStringLiteral("{\"removals\":[\"v1\"],"),
                                          QStringLiteral("\"reasoning\":\"One song is slower.\"}")}));
    LoopbackLanguageModelBackend backend(server.baseUrl().toString(), patientProbe());
    // The backend is only known to be available once its probe has finished, and the page offers
    // Refine only with an available model.
    waitFor(spawn(backend.probe()));
    QVERIFY(backend.isAvailable());
    Rig rig;
    // Set before opening, for the page to be given this backend.
    rig.languageModel = &backend;
    rig.open(playlistOf(QStringLiteral("PL1")));
    rig.loaded(detailOf(QStringLiteral("PL1"), tracks(3)));
    QVERIFY(rig.button(QStringLiteral("refine")));
    RefinePlaylistSheetModel *sheet = rig.page->refineSheet();
    rig.page->triggerHeaderButton(QStringLiteral("refine"));
    sheet->refine(QStringLiteral("Make it more upbeat"));
    waitFor(sheet->refineTask());
    QCOMPARE(sheet->view(), View::Result);
    QCOMPARE(sheet->reasoning(), QStringLiteral("One song is slower."));
    QCOMPARE(sheet->state().playlistChanges->removals, QStringList{QStringLiteral("v1")});
    const QList<RecordedRequest> sent = server.requestsTo(QStringLiteral("/v1/chat/completions"));
    // One refinement makes one chat request; the requests of the probe are not counted under this
    // path.
    QCOMPARE(sent.size(), 1);
    // The user's words have to be in the body that was sent, which the scripted answer alone would
    // not prove.
    QVERIFY(sent.first().body.contains("Make it more upbeat"));
}

QTEST_GUILESS_MAIN(TestPlaylistDetailPage)
#include "tst_playlistdetailpage.moc"
