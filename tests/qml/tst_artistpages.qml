import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The artist pages on real page view models over a scripted client: states,
// header, shelves, the discography grid's columns and the empty episodes
// list; screenshots of each for review.
Item {
    id: root
    width: 1000
    height: 800

    // The window's background, for the screenshots.
    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Component {
        id: artistPage
        ArtistDetailPage { width: 1000; height: 800 }
    }
    Component {
        id: topSongsPage
        TopSongsPage { width: 900; height: 600 }
    }
    Component {
        id: discographyPage
        ArtistDiscographyPage { height: 700 }
    }
    Component {
        id: episodesPage
        ArtistEpisodesListPage { width: 800; height: 500 }
    }

    AtRestTestCase {
        name: "ArtistPages"
        when: windowShown

        function init() {
            artistFixture.reset();
            // The recorded page's rig goes once its page has.
            recordedArtist.stop();
        }

        function cleanupTestCase() {
            recordedArtist.stop();
        }

        function texts(page, name) {
            const found = [];
            const walk = item => {
                const children = item.children ?? [];
                for (let i = 0; i < children.length; ++i) {
                    const child = children[i];
                    if (child.objectName === name && child.visible)
                        found.push(child.text);
                    walk(child);
                }
            };
            walk(page);
            return found;
        }

        // The visible items showing exactly `text`.
        function shown(page, text) {
            const found = [];
            const walk = item => {
                const children = item.children ?? [];
                for (let i = 0; i < children.length; ++i) {
                    const child = children[i];
                    if (child.visible && child.text === text)
                        found.push(child);
                    walk(child);
                }
            };
            walk(page);
            return found;
        }

        function test_loadingErrorAndRetry() {
            const page = createTemporaryObject(artistPage, root, { viewModel: artistFixture.makeArtist() });
            artistFixture.settle();
            compare(artistFixture.count("getArtist"), 1);
            verify(findChild(page, "artistDetail.loading").visible);
            verify(page.showsPlayerBar);
            grabImage(root).save(storedSettings.artefactPath("artist-loading.png"));

            artistFixture.fail("getArtist");
            const error = findChild(page, "artistDetail.error");
            verify(error.visible);
            verify(error.showsRetry);
            verify(!page.showsPlayerBar);
            verify(!findChild(page, "artistDetail.scrollView").visible);
            grabImage(root).save(storedSettings.artefactPath("artist-error.png"));

            page.viewModel.retry();
            artistFixture.settle();
            compare(artistFixture.count("getArtist"), 2);
            artistFixture.answerArtist();
            verify(findChild(page, "artistDetail.scrollView").visible);
            verify(page.showsPlayerBar);
        }

        function test_headerAndShelves() {
            const page = createTemporaryObject(artistPage, root, { viewModel: artistFixture.makeArtist() });
            artistFixture.settle();
            artistFixture.answerArtist();
            tryVerify(() => findChild(page, "artistDetail.scrollView").visible);
            compare(findChild(page, "artistDetail.name").text, "Band");
            compare(findChild(page, "artistDetail.typeLabel").text, "ARTIST");
            // Service text stays plain text.
            compare(findChild(page, "artistDetail.description").textFormat, Text.PlainText);
            verify(findChild(page, "artistDetail.shuffle").visible);
            verify(findChild(page, "artistDetail.mix").visible);
            const subscribe = findChild(page, "artistDetail.subscribe");
            verify(subscribe.visible);
            compare(page.viewModel.subscribeText, "Subscribe 4.41M");
            compare(texts(page, "artistDetail.topSongTitle"), ["Song 1", "Song 2", "Song 3", "Song 4", "Song 5"]);
            verify(findChild(page, "artistDetail.songsSeeAll").visible);
            compare(texts(page, "artistDetail.shelfTitle"), ["Latest episodes", "Albums", "Fans might also like"]);
            grabImage(root).save(storedSettings.artefactPath("artist-loaded.png"));

            // "See all" of the albums shelf opens the discography; a card its album.
            page.viewModel.openSeeAll(1);
            compare(artistFixture.top(), "seeAll:Albums");
            page.viewModel.activate(1, 2);
            compare(artistFixture.top(), "playlist:MPRE2");
            page.viewModel.openTopSongs();
            compare(artistFixture.top(), "topSongs:6");
            page.viewModel.activate(0, 0);
            artistFixture.settle();
            compare(artistFixture.episodesPlayed(), 1);
        }

        // The recorded artist page, from the real client over a loopback
        // server, pushed as an Artist through the resolver.
        function test_recordedArtistPage() {
            const problem = recordedArtist.start();
            if (problem.startsWith("skip:"))
                skip(problem);
            compare(problem, "");
            const model = recordedArtist.pushArtist();
            verify(model !== null);
            const page = createTemporaryObject(artistPage, root, { viewModel: model });
            tryVerify(() => findChild(page, "artistDetail.scrollView").visible, 10000);
            compare(recordedArtist.browseRequests(), 1);
            compare(findChild(page, "artistDetail.name").text, "Hatsune Miku");
            verify(shown(page, "Subscribe 4.41M").length > 0);
            verify(findChild(page, "artistDetail.mix").visible);
            compare(texts(page, "artistDetail.topSongTitle").length, 5);
            const shelves = texts(page, "artistDetail.shelfTitle");
            verify(shelves.indexOf("Albums") >= 0, shelves);
            verify(shelves.indexOf("Singles & EPs") > shelves.indexOf("Albums"), shelves);
            // The artwork comes through the image cache from the loopback server.
            tryVerify(() => recordedArtist.imageRequests() > 0, 10000);
            // Until the requests settle, for the screenshot.
            for (let i = 0, seen = -1; i < 20 && recordedArtist.imageRequests() !== seen; ++i) {
                seen = recordedArtist.imageRequests();
                wait(500);
            }
            grabImage(root).save(storedSettings.artefactPath("artist-recorded.png"));
        }

        function test_topSongs() {
            const page = createTemporaryObject(topSongsPage, root, { viewModel: artistFixture.makeTopSongs() });
            artistFixture.settle();
            // The given songs at once, with the spinner while the full list loads.
            compare(texts(page, "topSongs.songTitle").length, 3);
            verify(findChild(page, "topSongs.spinner").visible);
            artistFixture.answerSongs(8);
            tryCompare(findChild(page, "topSongs.list"), "count", 8);
            verify(!findChild(page, "topSongs.spinner").visible);
            grabImage(root).save(storedSettings.artefactPath("artist-topsongs.png"));
        }

        function test_discographyColumns_data() {
            return [{ tag: "472", width: 472 + 48, columns: 2 }, { tag: "512", width: 512 + 48, columns: 3 }];
        }
        function test_discographyColumns(data) {
            const page = createTemporaryObject(discographyPage, root,
                                               { viewModel: artistFixture.makeDiscography(), width: data.width });
            artistFixture.settle();
            verify(findChild(page, "discography.loading").visible);
            artistFixture.answerDiscography(7);
            const grid = findChild(page, "discography.grid");
            tryVerify(() => grid.visible);
            compare(grid.columns, data.columns);
            grid.forceLayout();
            const cards = [];
            for (let i = 0; i < data.columns + 1; ++i)
                cards.push(grid.itemAtIndex(i));
            // One row holds `columns` cards, the next card starts a new row.
            for (let i = 1; i < data.columns; ++i)
                compare(cards[i].y, cards[0].y);
            verify(cards[data.columns].y > cards[0].y,
                   "cell " + data.columns + " at " + cards[data.columns].y + ", cell width " + grid.cellWidth);
            verify(cards[0].children[0].width >= 160);
            grabImage(root).save(storedSettings.artefactPath("artist-discography-" + data.tag + ".png"));
        }

        function test_emptyEpisodes() {
            const page = createTemporaryObject(episodesPage, root, { viewModel: artistFixture.makeEpisodes() });
            artistFixture.settle();
            verify(findChild(page, "episodes.loading").visible);
            artistFixture.answerEpisodes(0);
            const empty = findChild(page, "episodes.empty");
            tryVerify(() => empty.visible);
            compare(empty.title, "Nothing to show");
            compare(empty.message, "This list is empty.");
            verify(empty.showsRetry);
            verify(page.showsPlayerBar);
            grabImage(root).save(storedSettings.artefactPath("artist-episodes-empty.png"));
            // Its retry loads again.
            page.viewModel.retry();
            artistFixture.settle();
            compare(artistFixture.count("getArtistEpisodesList"), 2);
        }
    }
}
