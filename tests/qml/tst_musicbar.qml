import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// The music bar over the real player on a recording page: the compact
// threshold, the empty state, the error strip and Retry, the panel toggles,
// the video shortcut and the volume slider during a drag. Screenshots of the
// states land beside the build folder for review.
Item {
    id: scene
    width: 1000
    height: 260

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Component {
        id: barComponent
        PlayerBar {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            height: 60
            model: musicBar.model
        }
    }

    AtRestTestCase {
        name: "MusicBar"
        when: windowShown

        function makeBar(width) {
            musicBar.reset()
            const bar = createTemporaryObject(barComponent, scene, { width: width })
            verify(bar)
            return bar
        }

        function save(item, name) {
            // Symbol swaps cross-fade over 0.15 s.
            wait(250)
            const image = grabImage(item)
            verify(image.width > 0)
            image.save(storedSettings.artefactPath("musicbar-" + name + ".png"))
        }

        function test_compactThreshold_data() {
            return [
                { tag: "736 compact", panel: 736, info: 116, titleShown: false },
                { tag: "737 full", panel: 737, info: 234, titleShown: true }
            ]
        }
        function test_compactThreshold(data) {
            // 16 of padding on each side of the panel.
            const bar = makeBar(data.panel + 32)
            const info = findChild(bar, "playerBar.songInfo")
            compare(info.width, data.info)
            compare(findChild(bar, "playerBar.trackTitle").visible, data.titleShown)
        }

        function test_noTrack() {
            const bar = makeBar(900)
            compare(findChild(bar, "playerBar.trackTitle").text, "Not Playing")
            const artist = findChild(bar, "playerBar.trackArtist")
            compare(artist.text, "Tamro")
            verify(!artist.isEnabled)
            verify(findChild(bar, "logoPlaceholder").visible)
            verify(!findChild(bar, "albumLink").enabled)
            verify(!findChild(bar, "playerBar.shuffle").enabled)
            verify(!findChild(bar, "playerBar.airplayButton").parent.enabled)
            verify(!findChild(bar, "playerBar.video").enabled)
            save(bar, "no-track")
        }

        function test_errorStripAndRetry() {
            const bar = makeBar(900)
            musicBar.play("A Song", "An Artist", 200, 20)
            musicBar.setAd(true)
            musicBar.setError("This video is unavailable")
            const strip = findChild(bar, "playerBar.errorStrip")
            verify(strip.visible)
            verify(!findChild(bar, "playerBar.adIndicator").visible)
            verify(!findChild(bar, "playerBar.progressLane").visible)
            save(bar, "error")
            const before = musicBar.loadedVideos
            mouseClick(findChild(bar, "playerBar.retry"))
            tryVerify(() => musicBar.loadedVideos > before)

            // Without a track Retry does nothing.
            const empty = makeBar(900)
            musicBar.setError("Failed")
            mouseClick(findChild(empty, "playerBar.retry"))
            wait(50)
            compare(musicBar.loadedVideos, 0)
        }

        function test_adIndicator() {
            const bar = makeBar(900)
            musicBar.play("A Song", "An Artist", 200, 20)
            musicBar.setAd(true)
            verify(findChild(bar, "playerBar.adIndicator").visible)
            verify(!findChild(bar, "playerBar.progressLane").visible)
            save(bar, "ad")
        }

        function test_lyricsAndQueueAreExclusive() {
            const bar = makeBar(900)
            mouseClick(findChild(bar, "playerBar.lyrics"))
            verify(musicBar.showLyrics())
            mouseClick(findChild(bar, "playerBar.queue"))
            verify(musicBar.showQueue())
            verify(!musicBar.showLyrics())
        }

        function test_videoShortcutOnlyWhenEnabled() {
            const bar = makeBar(900)
            musicBar.play("A Song", "An Artist", 200, 20)
            keyClick(Qt.Key_V, Qt.ControlModifier | Qt.ShiftModifier)
            verify(!musicBar.showVideo())
            musicBar.setHasVideo(true)
            verify(findChild(bar, "playerBar.video").enabled)
            keyClick(Qt.Key_V, Qt.ControlModifier | Qt.ShiftModifier)
            verify(musicBar.showVideo())
            // A hidden bar's shortcut is off.
            bar.visible = false
            keyClick(Qt.Key_V, Qt.ControlModifier | Qt.ShiftModifier)
            verify(musicBar.showVideo())
        }

        function test_draggedSliderIgnoresPlayerReports() {
            const bar = makeBar(900)
            musicBar.play("A Song", "An Artist", 200, 20)
            musicBar.setVolume(0.5)
            // Rows place their children on the next layout pass.
            waitForRendering(bar)
            mouseClick(findChild(bar, "playerBar.volume"))
            const slider = findChild(Overlay.overlay, "playerBar.volumeSlider")
            verify(slider)
            tryVerify(() => slider.visible && slider.height > 0)
            // The panel stands centred over the button.
            const button = findChild(bar, "playerBar.volume")
            const buttonCentre = button.mapToItem(null, button.width / 2, 0).x
            fuzzyCompare(slider.mapToItem(null, slider.width / 2, 0).x, buttonCentre, 1)
            save(Overlay.overlay.parent, "volume-overlay")
            waitAtRest(slider)
            mousePress(slider, slider.width / 2, slider.height / 2)
            mouseMove(slider, slider.width / 2, slider.height * 0.8)
            const dragged = slider.value
            verify(Math.abs(musicBar.playerVolume() - dragged) < 1e-9)
            musicBar.setVolume(0.95)
            compare(slider.value, dragged)
            compare(bar.model.volumeValue, dragged)
            mouseRelease(slider, slider.width / 2, slider.height * 0.8)
            verify(Math.abs(musicBar.playerVolume() - dragged) < 1e-9)
            mouseClick(findChild(bar, "playerBar.volume"))
            verify(!bar.model.showsVolumeOverlay)
        }

        function test_screenshots() {
            let bar = makeBar(900)
            musicBar.play("An Exceptionally Long Song Title That Keeps Going Well Past The Column", "An Artist", 200, 20)
            save(bar, "long-title")
            musicBar.setSmartShuffle()
            verify(findChild(bar, "smartBadge").visible)
            save(bar, "smart-shuffle")
            musicBar.setSignedIn(true)
            verify(findChild(bar, "playerBar.like").visible)
            musicBar.setSignedIn(false)
            verify(!findChild(bar, "playerBar.like").visible)
            save(bar, "signed-out")
            bar.destroy()
            wait(0)
            bar = makeBar(900)
            musicBar.play("Three Hour Mix", "A DJ", 1800, 700)
            musicBar.setSegments(4)
            const menu = findChild(bar, "playerBar.mixTracks")
            verify(menu.visible)
            // The row places the menu on its next layout pass.
            waitForRendering(bar)
            mouseClick(menu)
            const second = menu.parent.menu.itemAt(1)
            tryVerify(() => second && second.visible)
            verify(second.text.startsWith("\u2713 Track 2/4, Part 2"))
            save(Overlay.overlay.parent, "mix-menu")
            menu.parent.menu.close()
            bar.destroy()
            wait(0)
            const compact = makeBar(760)
            musicBar.play("A Song", "An Artist", 200, 20)
            save(compact, "compact")
        }
    }
}
