import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// The video player bar, its strips and the controls over an inline video on
// the real video player service over a recording page; grabs for review.
Item {
    id: root

    width: 1100
    height: 700

    Component {
        id: barComponent
        Item {
            id: host
            property bool detached: false
            property alias bar: barLoader.item
            width: 1000
            height: 60
            Loader {
                id: barLoader
                width: host.width
                sourceComponent: YouTubePlayerBar {
                    id: bar
                    model: VideoPlayerBars.make(bar, host.detached)
                }
            }
        }
    }

    Component {
        id: pageComponent
        YouTubePagePlayerBarInset {
            width: 900
            height: 400
            Rectangle { anchors.fill: parent; color: "#203040" }
        }
    }

    Component {
        id: inlineComponent
        YouTubeInlineVideoControls {
            width: 800
            height: 450
            Rectangle { anchors.fill: parent; color: "#102030" }
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    SignalSpy {
        id: overlaySpy
        signalName: "volumeOverlayChanged"
    }

    AtRestTestCase {
        name: "VideoPlayerBar"
        when: windowShown

        function find(item, name) {
            return findChild(item, name)
        }
        function makeBar(state, width, detached) {
            videoBarFixture.reset(state)
            videoBarFixture.play("one", false, 90, 600)
            const host = createTemporaryObject(barComponent, root,
                                               { y: 400, width: width, detached: detached ?? false })
            verify(host.bar !== null)
            waitForRendering(host)
            return host
        }
        function visibleControl(host, name) {
            const control = find(host, name)
            return control !== null && control.visible
        }

        function test_accountControls_data() {
            return [
                { tag: "signed in", state: "signedIn", shows: true },
                { tag: "signed out", state: "signedOut", shows: false },
                { tag: "guest", state: "guest", shows: false }
            ]
        }
        function test_accountControls(data) {
            const host = makeBar(data.state, 1000)
            compare(visibleControl(host, "youtubeContent.watchLikeButton"), data.shows)
            compare(visibleControl(host, "youtubeContent.watchDislikeButton"), data.shows)
            compare(visibleControl(host, "youtubeContent.watchLaterButton"), data.shows)
            compare(find(host, "youtubePlayerBar.options").width, data.shows ? 210 : 176)
            // The controls every user has.
            for (const name of ["youtubeContent.watchPlayPause", "youtubeContent.watchFullView",
                                "youtubeContent.captionsButton", "youtubeContent.qualityButton",
                                "youtubeContent.watchPictureInPicture"])
                verify(visibleControl(host, name), name)
            // Signing in later shows them at once.
            videoBarFixture.setSignIn("signedIn")
            verify(visibleControl(host, "youtubeContent.watchLikeButton"))
        }

        function test_liveHasNoSeekButtons() {
            videoBarFixture.reset("signedIn")
            videoBarFixture.play("live", true, 10, 600)
            const host = createTemporaryObject(barComponent, root, { width: 1000 })
            verify(!visibleControl(host, "youtubePlayerBar.back30"))
            verify(!visibleControl(host, "youtubePlayerBar.forward30"))
            verify(visibleControl(host, "youtubeContent.watchPlayPause"))
            verify(visibleControl(host, "youtubePlayerBar.volume"))
            grabImage(host).save("video-bar-live.png")
        }

        function test_adShowsTheIndicator() {
            const host = makeBar("signedIn", 1000)
            verify(visibleControl(host, "youtubePlayerBar.progressLane"))
            videoBarFixture.setAd(true)
            verify(visibleControl(host, "youtubePlayerBar.adIndicator"))
            verify(!visibleControl(host, "youtubePlayerBar.progressLane"))
            verify(!find(host, "youtubePlayerBar.back30").enabled)
            waitForRendering(host)
            grabImage(host).save("video-bar-ad.png")
        }

        // The first ready report may come without a duration; the one that
        // adds it opens seeking.
        function test_durationAloneOpensSeeking() {
            videoBarFixture.reset("signedIn")
            videoBarFixture.play("one", false, 0, 0)
            const host = createTemporaryObject(barComponent, root, { y: 400, width: 1000 })
            verify(host.bar !== null)
            const back = find(host, "youtubePlayerBar.back30")
            const forward = find(host, "youtubePlayerBar.forward30")
            const lane = find(host, "youtubePlayerBar.progressLane")
            verify(!back.enabled)
            verify(!forward.enabled)
            verify(!lane.canSeek)
            videoBarFixture.setDuration(600)
            verify(back.enabled)
            verify(forward.enabled)
            verify(lane.canSeek)
            videoBarFixture.setDuration(0)
            verify(!back.enabled)
            verify(!lane.canSeek)
        }

        // Another video of the same title is a new identity: the title's
        // scroll starts again from its rest.
        function test_titleScrollRestartsOnANewVideo() {
            videoBarFixture.reset("signedIn")
            const longTitle = "A title far too long to fit in the bar's short title line, so it scrolls"
            videoBarFixture.play("one", false, 90, 600, longTitle)
            const host = createTemporaryObject(barComponent, root, { y: 400, width: 1000 })
            const title = find(host, "youtubePlayerBar.title")
            tryVerify(() => title.running)
            // Under way: the line has left its rest.
            tryVerify(() => title.model.offset < 0, 5000)
            const generation = title.model.cycleGeneration
            videoBarFixture.play("one", false, 90, 600, longTitle)
            wait(50)
            compare(title.model.cycleGeneration, generation, "the same video keeps its scroll")
            verify(title.model.offset < 0)
            videoBarFixture.play("two", false, 90, 600, longTitle)
            tryVerify(() => title.model.cycleGeneration > generation)
            compare(title.model.offset, 0)
            verify(title.running)
        }

        function test_forwardReachesThePage() {
            const host = makeBar("signedIn", 1000)
            mouseClick(find(host, "youtubePlayerBar.forward30"))
            verify(videoBarFixture.calls().indexOf("seekWithRecovery(120)") >= 0, videoBarFixture.calls())
        }

        function test_volumeOverlayReportsOpenThenClosed() {
            // Low enough for the overlay's panel to stand above the button.
            const host = makeBar("signedIn", 1000)
            overlaySpy.clear()
            overlaySpy.target = host.bar
            const button = find(host, "youtubePlayerBar.volume")
            mouseClick(button)
            // Not a double click.
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            mouseClick(button)
            compare(overlaySpy.count, 2)
            compare(overlaySpy.signalArguments[0][0], true)
            compare(overlaySpy.signalArguments[1][0], false)
        }

        function test_floatOnTopOnlyInTheFloatingWindow_data() {
            return [
                { tag: "page bar, floating", detached: false, floating: true, phase: 0, shows: false },
                { tag: "window, inline", detached: true, floating: false, phase: 0, shows: false },
                { tag: "window, floating", detached: true, floating: true, phase: 0, shows: true },
                { tag: "window, entering full screen", detached: true, floating: true, phase: 1, shows: false },
                { tag: "window, full screen", detached: true, floating: true, phase: 2, shows: false }
            ]
        }
        function test_floatOnTopOnlyInTheFloatingWindow(data) {
            const host = makeBar("signedIn", 1000, data.detached)
            if (data.floating)
                videoBarFixture.popOut()
            videoBarFixture.setPhase(data.phase)
            compare(visibleControl(host, "youtubeContent.videoWindow.floatOnTop"), data.shows)
            compare(find(host, "youtubePlayerBar.options").width, data.shows ? 244 : 210)
            compare(find(host, "youtubeContent.watchPictureInPicture").enabled, data.phase === 0)
        }

        function test_widthClasses_data() {
            return [
                { tag: "1000", width: 1000, details: true, title: true },
                { tag: "700", width: 700, details: true, title: false },
                { tag: "560", width: 560, details: false, title: false }
            ]
        }
        function test_widthClasses(data) {
            const host = makeBar("signedIn", data.width)
            videoBarFixture.setChapters(["Intro", "Verse", "Outro"], [0, 200, 450])
            waitForRendering(host)
            const details = find(host, "youtubePlayerBar.details")
            compare(details.visible, data.details)
            compare(find(host, "youtubePlayerBar.title").visible, data.details && data.title)
            const centre = find(host, "youtubePlayerBar.centre")
            compare(centre.x, data.details ? details.width + 10 : 16)
            // The centre never runs into the options.
            verify(centre.x + centre.width <= find(host, "youtubePlayerBar.options").x)
            grabImage(host).save("video-bar-" + data.width + ".png")
        }

        function test_chapterPreviewReplacesTheTitle() {
            const host = makeBar("signedIn", 1000)
            videoBarFixture.setChapters(["Intro", "Verse"], [0, 200])
            const model = host.bar.model
            compare(model.markers.length, 1)
            model.previewMarker(model.markers[0])
            compare(find(host, "youtubePlayerBar.title").text, "3:20 \u00B7 Verse")
            verify(!find(host, "youtubePlayerBar.channel").visible)
            waitForRendering(host)
            grabImage(host).save("video-bar-chapters.png")
            model.previewMarker(null)
            compare(find(host, "youtubePlayerBar.title").text, "Mock Video one")
        }

        function test_optionsMenus_data() {
            return [
                { tag: "signed in", state: "signedIn" },
                { tag: "guest", state: "guest" }
            ]
        }
        function test_optionsMenus(data) {
            const host = makeBar(data.state, 1000)
            videoBarFixture.offerOptions()
            const quality = find(host, "youtubeContent.qualityButton")
            verify(quality.enabled)
            mouseClick(quality)
            const menu = quality.parent.menu
            tryCompare(menu, "opened", true)
            compare(menu.count, 4)
            compare(menu.itemAt(0).text, "1080p")
            verify(menu.itemAt(3).checked) // "auto", nothing pinned
            waitForRendering(host)
            grabImage(root).save("video-bar-options-" + data.state + ".png")
            // Labels are plain text.
            compare(menu.itemAt(0).contentItem.textFormat, Text.PlainText)
            menu.itemAt(1).triggered()
            verify(videoBarFixture.calls().indexOf("setQualityLevel(hd720)") >= 0)
            menu.close()
            tryCompare(menu, "visible", false)
        }

        function test_pageStrip_data() {
            return [
                { tag: "keeps bar, setting on", keepsBar: true, setting: true, bar: true },
                { tag: "keeps bar, setting off", keepsBar: true, setting: false, bar: true },
                { tag: "ordinary page, setting on", keepsBar: false, setting: true, bar: false },
                { tag: "ordinary page, setting off", keepsBar: false, setting: false, bar: true }
            ]
        }
        function test_pageStrip(data) {
            videoBarFixture.reset("signedIn")
            videoBarFixture.setShowsControlsOnVideo(data.setting)
            const page = createTemporaryObject(pageComponent, root, { keepsBar: data.keepsBar })
            compare(page.bar !== null, data.bar)
            // A hidden strip reserves no space.
            compare(page.contentArea.height, data.bar ? 400 - 60 : 400)
        }

        function test_floatingWindowShowsTheDetachedBar() {
            videoBarFixture.reset("signedIn")
            videoBarFixture.play("one", false, 90, 600)
            const window = videoBarFixture.showWindow()
            verify(window !== null)
            tryVerify(() => findChild(window.contentItem, "youtubePlayerBar") !== null)
            const bar = findChild(window.contentItem, "youtubePlayerBar")
            verify(bar.model.isDetachedWindow)
            // The pointer over the window shows its controls and the bar.
            mouseMove(window.contentItem, 320, 200)
            tryVerify(() => findChild(window.contentItem, "videoWindow.barSlot").opacity === 1)
            verify(findChild(bar, "youtubeContent.videoWindow.floatOnTop").visible)
            // The window's width decides the class: 640 hides the details.
            compare(findChild(bar, "youtubePlayerBar.details").visible, false)
            waitForRendering(window.contentItem)
            window.contentItem.grabToImage(result => result.saveToFile("video-floating-window.png"))
            wait(200)
            window.close()
        }

        function test_inlineControlsHoldWhileHovered() {
            videoBarFixture.reset("signedIn")
            videoBarFixture.play("one", false, 90, 600)
            const controls = createTemporaryObject(inlineComponent, root)
            // Playing, no activity yet: hidden.
            compare(controls.state.showsBar, false)
            mouseMove(controls, 100, 100)
            tryCompare(controls.state, "showsBar", true)
            tryVerify(() => controls.bar !== null)
            tryCompare(findChild(controls, "youtubeInlineVideoControls.barLayer"), "opacity", 1)
            waitForRendering(controls)
            grabImage(controls).save("video-inline-controls.png")
            // Over the bar it stays past the idle delay.
            mouseMove(controls, 400, 420)
            tryCompare(controls.state, "isPointerOverControls", true)
            videoBarFixture.advance(5)
            compare(controls.state.showsBar, true)
            mouseMove(controls, 400, 100)
            tryCompare(controls.state, "isPointerOverControls", false)
            videoBarFixture.advance(3)
            tryCompare(controls.state, "showsBar", false)
            // Pausing shows the bar at once.
            videoBarFixture.setPlaying(false)
            compare(controls.state.showsBar, true)
        }

        // Over a paused video the controls show all along: turning them on
        // (a page opened or docked over it) must still bring the bar, and
        // turning them off take it away.
        function test_inlineBarFollowsTheEnabledFlag() {
            videoBarFixture.reset("signedIn")
            videoBarFixture.play("one", false, 90, 600)
            videoBarFixture.setPlaying(false)
            const controls = createTemporaryObject(inlineComponent, root, { isEnabled: false })
            const layer = findChild(controls, "youtubeInlineVideoControls.barLayer")
            wait(50)
            compare(controls.bar, null)
            controls.isEnabled = true
            tryVerify(() => controls.bar !== null)
            tryCompare(layer, "opacity", 1)
            controls.isEnabled = false
            tryCompare(layer, "opacity", 0)
            tryVerify(() => controls.bar === null)
            controls.isEnabled = true
            tryCompare(layer, "opacity", 1)
        }
    }
}
