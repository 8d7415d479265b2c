import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The video cards and list rows: their lines, badges and watched bars, what
// they leave out, and that service text stays text. The grid columns.
Item {
    id: root

    width: 900
    height: 700

    Component {
        id: videoCard
        VideoCard {}
    }
    Component {
        id: videoRow
        VideoRowView { width: 480 }
    }
    Component {
        id: channelRow
        ChannelRowView { width: 480 }
    }
    Component {
        id: playlistRow
        YouTubePlaylistRowView { width: 480 }
    }
    Component {
        id: playlistCard
        YouTubePlaylistCard {}
    }

    AtRestTestCase {
        name: "VideoGridColumns"

        function test_columns_data() {
            return [
                { tag: "435", width: 435, columns: 1, card: 320 },
                { tag: "436", width: 436, columns: 2, card: 210 },
                { tag: "662", width: 662, columns: 3, card: 210 },
                { tag: "200", width: 200, columns: 1, card: 200 },
                { tag: "1400", width: 1400, columns: 6, card: 220 },
                { tag: "zero", width: 0, columns: 1, card: 0 },
            ];
        }

        function test_columns(data) {
            compare(VideoGrid.columnCount(data.width), data.columns);
            fuzzyCompare(VideoGrid.cardWidth(data.width), data.card, 0.01);
        }
    }

    AtRestTestCase {
        name: "VideoCard"
        when: windowShown

        function makeCard(fields) {
            return createTemporaryObject(videoCard, root, { card: videoFeedsFixture.card(fields) });
        }

        function test_lines_data() {
            return [
                { tag: "views and age", fields: { title: "T", channelName: "C", viewCountText: "1K views", publishedText: "2 days ago" },
                  meta: "1K views \u00B7 2 days ago", spoken: "T, C, 1K views \u00B7 2 days ago" },
                { tag: "views alone", fields: { title: "T", channelName: "C", viewCountText: "1K views" },
                  meta: "1K views", spoken: "T, C, 1K views" },
                { tag: "neither", fields: { title: "T", channelName: "C" }, meta: null, spoken: "T, C" },
                { tag: "an empty age is present", fields: { title: "T", viewCountText: "5 views", publishedText: "" },
                  meta: "5 views \u00B7 ", spoken: "T, 5 views \u00B7 " },
                { tag: "watched", fields: { title: "T", watchedPercent: 150 }, meta: null, spoken: "T, Watched 150%" },
            ];
        }

        function test_lines(data) {
            const card = makeCard(data.fields);
            const meta = findChild(card, "videoCard.meta");
            compare(meta.visible, data.meta !== null);
            if (data.meta !== null)
                compare(meta.text, data.meta);
            compare(card.Accessible.name, data.spoken);
        }

        function test_noChannelLeavesNoGap() {
            const withChannel = makeCard({ title: "T", channelName: "C", viewCountText: "1 view" });
            const without = makeCard({ title: "T", viewCountText: "1 view" });
            verify(!findChild(without, "videoCard.channel").visible);
            verify(without.height < withChannel.height);
        }

        function test_badge_data() {
            return [
                { tag: "live over length", fields: { isLive: true, lengthText: "12:34" }, badge: "LIVE" },
                { tag: "length", fields: { lengthText: "12:34" }, badge: "12:34" },
                { tag: "neither", fields: {}, badge: null },
            ];
        }

        function test_badge(data) {
            const card = makeCard(Object.assign({ title: "T" }, data.fields));
            const badge = findChild(card, "thumbnailBadge");
            compare(badge.visible, data.badge !== null);
            if (data.badge !== null)
                compare(badge.text, data.badge);
        }

        function test_watchedBar_data() {
            return [
                { tag: "150", percent: 150, fill: 1, label: "Watched 150%" },
                { tag: "35", percent: 35, fill: 0.35, label: "Watched 35%" },
                { tag: "0", percent: 0, fill: 0, label: "Watched 0%" },
                { tag: "-5", percent: -5, fill: 0, label: "Watched -5%" },
            ];
        }

        function test_watchedBar(data) {
            const card = makeCard({ title: "T", watchedPercent: data.percent });
            const bar = findChild(card, "watchedBar");
            verify(bar.visible);
            compare(bar.height, 3);
            fuzzyCompare(findChild(card, "watchedFill").width, bar.width * data.fill, 0.5);
            compare(bar.Accessible.name, data.label);
        }

        function test_noWatchedShareNoBar() {
            verify(!findChild(makeCard({ title: "T" }), "watchedBar").visible);
        }

        function test_longTitleStopsAtTwoLines() {
            const card = makeCard({ title: "A very long title that goes on and on ".repeat(8) });
            card.width = 210;
            const title = findChild(card, "videoCard.title");
            tryVerify(() => title.lineCount === 2);
            verify(title.truncated);
        }

        function test_markupStaysTextAndPlainImagesStayAway() {
            const server = videoFeedsFixture.serverURL();
            const markup = "<img src=\"" + server + "x.png\"><b>bold</b>";
            const card = makeCard({ title: markup, channelName: markup, thumbnailURL: server + "thumb.jpg" });
            const row = createTemporaryObject(videoRow, root, { card: videoFeedsFixture.card({ title: markup, thumbnailURL: server + "t.jpg" }) });
            compare(findChild(card, "videoCard.title").text, markup);
            compare(findChild(card, "videoCard.title").textFormat, Text.PlainText);
            compare(findChild(row, "videoRow.title").text, markup);
            // Only https images load: an address on the loopback server stays the placeholder.
            compare(card.card.thumbnailURL.toString(), "");
            waitForRendering(card);
            wait(300);
            compare(videoFeedsFixture.serverRequestCount(), 0);
        }
    }

    AtRestTestCase {
        name: "VideoListRows"
        when: windowShown

        function test_videoRowLines() {
            const row = createTemporaryObject(videoRow, root, {
                card: videoFeedsFixture.card({ title: "T", viewCountText: "3 views", lengthText: "1:00" })
            });
            verify(!findChild(row, "videoRow.channel").visible);
            compare(findChild(row, "videoRow.meta").text, "3 views");
            compare(findChild(row, "thumbnailBadge").text, "1:00");
        }

        function test_channelDetail_data() {
            return [
                { tag: "both", fields: { handle: "@chan", subscriberCountText: "1M subscribers" }, detail: "@chan \u00B7 1M subscribers" },
                { tag: "handle", fields: { handle: "@chan" }, detail: "@chan" },
                { tag: "empty handle counts", fields: { handle: "", subscriberCountText: "2 subscribers" }, detail: " \u00B7 2 subscribers" },
                { tag: "neither", fields: {}, detail: null },
            ];
        }

        function test_channelDetail(data) {
            const row = createTemporaryObject(channelRow, root, {
                channel: videoFeedsFixture.channel(Object.assign({ name: "Chan" }, data.fields))
            });
            const detail = findChild(row, "channelRow.detail");
            compare(detail.visible, data.detail !== null);
            if (data.detail !== null)
                compare(detail.text, data.detail);
            verify(!findChild(row, "channelRow.description").visible);
        }

        function test_channelDescriptionTakesTwoLines() {
            const row = createTemporaryObject(channelRow, root, {
                channel: videoFeedsFixture.channel({ name: "Chan", descriptionSnippet: "words and more words ".repeat(40) })
            });
            const description = findChild(row, "channelRow.description");
            verify(description.visible);
            tryVerify(() => description.lineCount === 2);
            compare(findChild(row, "channelRow.name").maximumLineCount, 1);
        }

        function test_playlistWithoutChannelOrCount() {
            const fields = { title: "Mix" };
            const row = createTemporaryObject(playlistRow, root, { playlist: videoFeedsFixture.playlist(fields) });
            const card = createTemporaryObject(playlistCard, root, { playlist: videoFeedsFixture.playlist(fields) });
            verify(!findChild(row, "playlistRow.channel").visible);
            compare(findChild(row, "playlistRow.kind").text, "Playlist");
            verify(findChild(row, "playlistRow.kind").y > findChild(row, "playlistRow.title").y);
            verify(!findChild(row, "videoCountBadge").visible);
            verify(!findChild(card, "playlistCard.channel").visible);
            verify(!findChild(card, "videoCountBadge").visible);
            compare(card.Accessible.name, "Mix, Playlist");
        }

        function test_playlistCountBadge() {
            const fields = { title: "Mix", channelName: "Chan", videoCountText: "25 videos" };
            const row = createTemporaryObject(playlistRow, root, { playlist: videoFeedsFixture.playlist(fields) });
            const card = createTemporaryObject(playlistCard, root, { playlist: videoFeedsFixture.playlist(fields) });
            compare(findChild(row, "videoCountBadge").text, "25 videos");
            compare(findChild(card, "videoCountBadge").text, "25 videos");
            compare(findChild(card, "playlistCard.channel").text, "Chan");
        }
    }
}
