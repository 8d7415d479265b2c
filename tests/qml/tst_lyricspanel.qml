pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The lyrics panel over a real controller on fake sources and player.
Item {
    id: root

    width: 320
    height: 560

    Component {
        id: panelComponent

        LyricsPanel {
            width: 280
            height: 520
        }
    }

    AtRestTestCase {
        name: "LyricsPanel"
        when: windowShown

        function makePanel(kind: string, simple: bool): Item {
            const panel = createTemporaryObject(panelComponent, root,
                                                { viewModel: lyricsFixture.makePanel(kind, simple) });
            verify(panel);
            return panel;
        }

        function syncedPanel(): Item {
            const panel = makePanel("synced", false);
            tryCompare(panel.viewModel, "contentState", LyricsPanelController.Synced);
            return panel;
        }

        function centreOffset(view: Item, index: int): real {
            const item = view.itemAtIndex(index);
            verify(item);
            return item.y + item.height / 2 - view.contentY - view.height / 2;
        }

        function test_currentLineIsCentredOnceThenLeftAlone() {
            const panel = syncedPanel();
            const view = findChild(panel, "lyrics.syncedDisplay");
            verify(view);
            compare(view.contentY, view.originY);
            lyricsFixture.report(panel.viewModel, 3, 9000);
            tryVerify(() => Math.abs(centreOffset(view, 3)) < 1.5, 5000);
            // The spring has come to rest: on a busy machine it can outlast a
            // fixed wait and pull the scroll below back.
            tryVerify(() => !view.following, 5000);
            verify(Math.abs(centreOffset(view, 3)) < 1.5);
            const settled = view.contentY;
            // The same line again, after the user scrolled away (within the
            // view's bounds, which it would return to by itself): no scroll.
            const away = settled + 40;
            verify(away <= view.originY + view.contentHeight - view.height, "the lyrics fill more than the view");
            view.contentY = away;
            lyricsFixture.report(panel.viewModel, 3, 9500);
            wait(300);
            compare(view.contentY, away);
            grabImage(panel).save(storedSettings.artefactPath("lyrics-synced-midsong.png"));
        }

        function test_lineTexts() {
            const panel = syncedPanel();
            const view = findChild(panel, "lyrics.syncedDisplay");
            const first = findChild(view.itemAtIndex(0), "lyrics.lineText");
            compare(first.text, "\u266A");
            const markup = findChild(view.itemAtIndex(2), "lyrics.lineText");
            compare(markup.text, "<i>la</i>");
            compare(markup.textFormat, Text.PlainText);
            verify(!findChild(view.itemAtIndex(1), "lyrics.lineRomanized").visible);
        }

        function test_clickSeeksToTheLineStart() {
            const panel = syncedPanel();
            const view = findChild(panel, "lyrics.syncedDisplay");
            const line = view.itemAtIndex(2);
            mouseClick(line);
            tryVerify(() => lyricsFixture.seekCount(panel.viewModel) === 1, 2000);
            compare(lyricsFixture.lastSeek(panel.viewModel), 6);
        }

        function test_noExplainControlWithoutAModel() {
            const panel = syncedPanel();
            compare(findChild(panel, "lyrics.explain").visible, false);
            compare(panel.objectName, "lyrics.panel");
            // The same with a model that is there but unavailable.
            panel.visible = false;
            const unavailable = createTemporaryObject(panelComponent, root,
                                                      { viewModel: lyricsFixture.makeExplainingPanel("synced", false) });
            tryCompare(unavailable.viewModel, "contentState", LyricsPanelController.Synced);
            compare(findChild(unavailable, "lyrics.explain").visible, false);
        }

        function explainingPanel(kind: string): Item {
            const panel = createTemporaryObject(panelComponent, root,
                                                { viewModel: lyricsFixture.makeExplainingPanel(kind, true) });
            tryCompare(findChild(panel, "lyrics.explain"), "visible", true, 5000);
            return panel;
        }

        function test_explanationStreamsAboveTheLines() {
            const panel = explainingPanel("synced");
            const model = panel.viewModel;
            const explain = findChild(panel, "lyrics.explain");
            compare(explain.Accessible.name, "Explain lyrics with AI");
            mouseClick(explain);
            verify(model.isExplaining);
            compare(explain.enabled, false);
            compare(lyricsFixture.modelRequests(model), 1);
            lyricsFixture.stream(model, '{"themes":["longing","night"],"mood":"QUIET hope');
            tryCompare(model, "explanationArea", LyricsPanelController.Streaming);
            const synced = findChild(panel, "lyrics.syncedExplanation");
            compare(findChild(synced, "lyrics.explanationMood").text, "Quiet Hope");
            wait(200);
            grabImage(panel).save(storedSettings.artefactPath("lyrics-explanation-streaming.png"));
            lyricsFixture.stream(model, '","explanation":"The singer waits through the night for someone who may not come back."}');
            lyricsFixture.finish(model);
            tryCompare(model, "explanationArea", LyricsPanelController.Shown);
            verify(synced.visible);
            verify(findChild(synced, "lyrics.explanationSummary").visible);
            compare(findChild(synced, "lyrics.explanationText").text,
                    "The singer waits through the night for someone who may not come back.");
            compare(findChild(panel, "lyrics.explainIcon").name, "sparkles.rectangle.stack.fill");
            compare(explain.Accessible.name, "Hide lyrics explanation");
            // The lines stay below, still clickable.
            verify(findChild(panel, "lyrics.syncedDisplay").visible);
            wait(300);
            grabImage(panel).save(storedSettings.artefactPath("lyrics-explanation.png"));
            mouseClick(explain);
            tryCompare(findChild(panel, "lyrics.syncedExplanation"), "visible", false);
            compare(lyricsFixture.modelRequests(model), 1);
        }

        function test_explanationErrorOffersRetry() {
            const panel = explainingPanel("plain");
            const model = panel.viewModel;
            mouseClick(findChild(panel, "lyrics.explain"));
            lyricsFixture.fail(model);
            tryCompare(model, "explanationArea", LyricsPanelController.Failed);
            const message = findChild(findChild(panel, "lyrics.plain"), "lyrics.explanationErrorText");
            verify(message.visible);
            verify(message.text.length > 0);
            // The lyrics are kept.
            compare(findChild(panel, "lyrics.plainText").text, "Plain verse one\nPlain verse two");
            wait(200);
            grabImage(panel).save(storedSettings.artefactPath("lyrics-explanation-error.png"));
            mouseClick(findChild(findChild(panel, "lyrics.plain"), "lyrics.explanationRetry"));
            compare(model.explanationError, "");
            compare(lyricsFixture.modelRequests(model), 2);
            lyricsFixture.finish(model);
            tryCompare(model, "isExplaining", false);
        }

        function test_simpleModeCarriesItsIdentifier() {
            const panel = makePanel("plain", true);
            compare(panel.objectName, AccessibilityID.lyricsFallbackPanel);
            compare(panel.objectName, "lyrics.fallbackPanel");
            tryCompare(panel.viewModel, "contentState", LyricsPanelController.Plain);
            compare(findChild(panel, "lyrics.source").text, "Source: LRCLib");
            grabImage(panel).save(storedSettings.artefactPath("lyrics-simple-plain.png"));
        }

        function test_romanizedLines() {
            const panel = makePanel("romanized", false);
            tryCompare(panel.viewModel, "contentState", LyricsPanelController.Synced, 10000);
            lyricsFixture.report(panel.viewModel, 1, 3500);
            const view = findChild(panel, "lyrics.syncedDisplay");
            compare(findChild(view.itemAtIndex(0), "lyrics.lineRomanized").text, "「kimi no namae」 o yonde matteru");
            const korean = findChild(view.itemAtIndex(2), "lyrics.lineRomanized");
            verify(korean.visible);
            compare(korean.text, "saranghaeyo love");
            verify(!findChild(view.itemAtIndex(4), "lyrics.lineRomanized").visible);
            wait(500);
            grabImage(panel).save(storedSettings.artefactPath("lyrics-romanized.png"));
        }

        function test_placeholders() {
            const none = makePanel("notrack", false);
            compare(none.viewModel.contentState, LyricsPanelController.NoTrack);
            none.visible = false;
            const missing = makePanel("none", false);
            tryCompare(missing.viewModel, "contentState", LyricsPanelController.NoLyrics);
            grabImage(missing).save(storedSettings.artefactPath("lyrics-none.png"));
        }
    }
}
