import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// The player bar's parts in a window: the volume overlay's outside press,
// the icon controls' backgrounds and menu, the metadata link's hit area, the
// marquee's still and scrolling states, and the lane's and slider's pointer
// wiring.
Item {
    id: scene
    width: 600
    height: 400

    property bool overlayOpen: false
    property int otherClicks: 0
    property int actions: 0

    Button {
        id: other
        objectName: "otherButton"
        x: 400
        y: 300
        width: 120
        height: 40
        text: "Other"
        onClicked: scene.otherClicks += 1
    }

    Button {
        id: volume
        objectName: "volumeButton"
        x: 200
        y: 340
        width: 28
        height: 28
        onClicked: scene.overlayOpen = !scene.overlayOpen
    }

    PlayerBarVolumeOverlay {
        id: overlay
        anchorItem: volume
        presented: scene.overlayOpen
        onDismissRequested: scene.overlayOpen = false
        PlayerBarVerticalSlider {
            id: overlaySlider
            value: 0.5
        }
    }

    // A volume button deep in a bar whose row moves under it.
    Component {
        id: movingBar
        Item {
            property alias lane: lane
            property alias button: nestedVolume
            property alias overlay: nestedOverlay
            anchors.fill: parent
            Item {
                id: lane
                x: 40
                y: 300
                width: 200
                height: 40
                Button {
                    id: nestedVolume
                    x: 100
                    width: 28
                    height: 28
                }
            }
            PlayerBarVolumeOverlay {
                id: nestedOverlay
                anchorItem: nestedVolume
                Item {}
            }
        }
    }

    Component {
        id: iconButton
        PlayerBarIconButton {
            SymbolIcon { anchors.centerIn: parent; name: "shuffle" }
        }
    }

    Component {
        id: iconMenu
        PlayerBarIconMenu {
            iconContent: SymbolIcon { anchors.centerIn: parent; name: "music.note.list" }
            MenuItem { text: "First" }
            MenuItem { text: "Second" }
        }
    }

    // Six entries: taller than the room under a bar at the window's bottom.
    Component {
        id: longIconMenu
        PlayerBarIconMenu {
            iconContent: SymbolIcon { anchors.centerIn: parent; name: "gearshape" }
            MenuItem { text: "Auto" }
            MenuItem { text: "1080p" }
            MenuItem { text: "720p" }
            MenuItem { text: "480p" }
            MenuItem { text: "360p" }
            MenuItem { text: "A quality named at some length" }
        }
    }

    Component {
        id: metadataLine
        Item {
            property alias line: line
            width: line.implicitWidth
            height: 12
            PlayerBarMetadataButton {
                id: line
                text: "Some Artist"
                onActivated: scene.actions += 1
            }
        }
    }

    Component {
        id: marqueeText
        PlayerBarMarqueeText {
            width: 120
            height: 16
            reduceMotion: false
        }
    }

    // A title line alone in a window of its own, not yet shown.
    Component {
        id: marqueeWindow
        Window {
            width: 200
            height: 40
            property alias line: windowLine
            PlayerBarMarqueeText {
                id: windowLine
                width: 120
                height: 16
                reduceMotion: false
            }
        }
    }

    // The player bar's title line: 13 high at 13 points, black on white.
    Component {
        id: titleLine
        Rectangle {
            width: 140
            height: 40
            color: "white"
            property alias line: line
            PlayerBarMarqueeText {
                id: line
                x: 10
                y: 10
                width: 110
                height: 13
                font: Qt.font({ pixelSize: 13 })
                color: "black"
                text: "Not Playing"
            }
        }
    }

    Component {
        id: laneComponent
        PlayerBarProgressLane {
            width: 416
            elapsedText: "1:00"
            remainingText: "-2:00"
        }
    }

    Component {
        id: sliderComponent
        PlayerBarVerticalSlider {}
    }

    Component {
        id: symbolComponent
        PlayerBarSymbol { name: "shuffle"; reduceMotion: false }
    }

    Component {
        id: artworkComponent
        PlayerBarArtworkView {
            width: 48
            height: 48
            Rectangle { anchors.fill: parent; color: "teal" }
        }
    }

    SignalSpy { id: scrubSpy; signalName: "scrub" }
    SignalSpy { id: commitSpy; signalName: "commit" }

    AtRestTestCase {
        name: "PlayerBarParts"
        when: windowShown

        function init() {
            scene.overlayOpen = false
            scene.otherClicks = 0
            scene.actions = 0
        }

        function test_outsidePressClosesAndStillClicks() {
            mouseClick(volume)
            verify(scene.overlayOpen)
            tryVerify(() => overlay.popup.opened)
            verify(overlay.controller.isMonitoring)
            // The panel rests on the button, centred over it.
            const top = volume.mapToItem(null, volume.width / 2, 0)
            const panel = overlay.popup.contentItem.mapToItem(null, -22, -22)
            compare(Math.round(panel.x), Math.round(top.x - 45))
            compare(Math.round(panel.y + 198), Math.round(top.y))

            // A press inside the panel keeps it and reaches the slider.
            mouseClick(overlaySlider, overlaySlider.width / 2, 10)
            verify(scene.overlayOpen)
            verify(overlaySlider.value > 0.9)

            mouseClick(other)
            compare(scene.otherClicks, 1)
            verify(!scene.overlayOpen)
            verify(!overlay.controller.isMonitoring)
            tryVerify(() => !overlay.popup.visible)
        }

        // The open panel stays on its button when the bar lays out anew
        // and moves the button with it, the button's own place unchanged.
        function test_openPanelFollowsItsAnchor() {
            const bar = createTemporaryObject(movingBar, scene)
            bar.overlay.presented = true
            tryVerify(() => bar.overlay.popup.opened)
            const rests = () => {
                const top = bar.button.mapToItem(null, bar.button.width / 2, 0)
                const panel = bar.overlay.popup.contentItem.mapToItem(null, -22, -22)
                return Math.round(panel.x) === Math.round(top.x - 45) && Math.round(panel.y + 198) === Math.round(top.y)
            }
            verify(rests())
            bar.lane.x = 160
            bar.lane.y = 260
            tryVerify(rests, 1000)
        }

        function test_anchorTogglesNeverReopens() {
            mouseClick(volume)
            verify(scene.overlayOpen)
            mouseClick(volume)
            verify(!scene.overlayOpen)
            verify(!overlay.controller.isMonitoring)
            wait(50)
            verify(!scene.overlayOpen)
            mouseClick(volume)
            verify(scene.overlayOpen)
            mouseClick(volume)
        }

        function test_iconBackgrounds_data() {
            return [
                { tag: "rest", hover: false, selected: false, enabled: true, dark: true, alpha: 0 },
                { tag: "hover", hover: true, selected: false, enabled: true, dark: true, alpha: 0.08 },
                { tag: "selected", hover: false, selected: true, enabled: true, dark: true, alpha: 0.06 },
                { tag: "hover beats selected", hover: true, selected: true, enabled: true, dark: true, alpha: 0.08 },
                { tag: "disabled hover", hover: true, selected: false, enabled: false, dark: true, alpha: 0 },
                { tag: "disabled selected", hover: true, selected: true, enabled: false, dark: true, alpha: 0.06 },
                { tag: "light hover", hover: true, selected: false, enabled: true, dark: false, alpha: 0.08 },
            ]
        }
        function test_iconBackgrounds(data) {
            for (const component of [iconButton, iconMenu]) {
                const control = createTemporaryObject(component, scene,
                    { x: 20, y: 20, isSelected: data.selected, enabled: data.enabled, dark: data.dark })
                mouseMove(scene, 300, 200)
                if (data.hover)
                    mouseMove(control, 14, 14)
                tryVerify(() => Math.abs(control.backgroundColor.a - data.alpha) < 0.01, 1000,
                          "alpha " + control.backgroundColor.a)
                const base = data.dark ? 1 : 0
                if (data.alpha > 0)
                    compare(control.backgroundColor.r, base)
                compare(control.opacity, data.enabled ? 1 : 0.38)
                mouseMove(scene, 300, 200)
            }
        }

        function test_iconMenuOpensFromTheWholeSquare() {
            const control = createTemporaryObject(iconMenu, scene, { x: 20, y: 20 })
            mouseClick(control, 2, 26)
            tryVerify(() => control.menu.opened)
            compare(control.menu.count, 2)
            control.menu.close()
        }

        // A bar at the window's bottom opens its menus upward, clear of the
        // bar; one at the top opens downward; either way inside the window.
        function test_iconMenuOpensWhereItHasRoom_data() {
            return [
                { tag: "bottom opens upward", x: 20, y: 360, upward: true },
                { tag: "top opens downward", x: 20, y: 10, upward: false },
                { tag: "bottom right corner", x: 568, y: 366, upward: true },
            ]
        }
        function test_iconMenuOpensWhereItHasRoom(data) {
            const control = createTemporaryObject(longIconMenu, scene, { x: data.x, y: data.y })
            mouseClick(control)
            tryVerify(() => control.menu.opened)
            const menu = control.menu.contentItem.parent // the popup's own item
            const top = menu.mapToItem(null, 0, 0)
            const icon = control.mapToItem(null, 0, 0)
            verify(menu.height > 100, "height " + menu.height)
            if (data.upward)
                verify(top.y + menu.height <= icon.y + 0.5, "menu " + top.y + "+" + menu.height + " icon " + icon.y)
            else
                verify(top.y >= icon.y + control.height - 0.5, "menu " + top.y + " icon " + icon.y)
            verify(top.x >= -0.5 && top.x + menu.width <= scene.width + 0.5, "x " + top.x + "+" + menu.width)
            verify(top.y >= -0.5 && top.y + menu.height <= scene.height + 0.5, "y " + top.y + "+" + menu.height)
            control.menu.close()
            tryVerify(() => !control.menu.visible)
        }

        function test_metadataLink() {
            const holder = createTemporaryObject(metadataLine, scene, { x: 20, y: 100 })
            const line = holder.line
            line.isLoading = true
            const spinner = findChild(line, "metadataSpinner")
            verify(!spinner.visible) // disabled: no spinner
            mouseClick(line, line.width - 2, 6)
            compare(scene.actions, 0)

            line.isEnabled = true
            verify(spinner.visible)
            line.isLoading = false
            compare(line.height, 12)
            // 10 pt past the text's end: only the trailing extension is there.
            mouseClick(holder, holder.width + 10, 6)
            compare(scene.actions, 1)
            mouseClick(holder, holder.width / 2, -4) // 6 pt above reaches it too
            compare(scene.actions, 2)
            mouseClick(holder, holder.width + 20, 6)
            compare(scene.actions, 2)
        }

        function test_marquee_data() {
            return [
                { tag: "long scrolls", text: "A title far too long to fit into this narrow space", reduce: false, scrolls: true, elided: false },
                { tag: "short stands", text: "Short", reduce: false, scrolls: false, elided: false },
                { tag: "reduce motion", text: "A title far too long to fit into this narrow space", reduce: true, scrolls: false, elided: true },
                { tag: "empty", text: "", reduce: false, scrolls: false, elided: false },
            ]
        }
        function test_marquee(data) {
            const marquee = createTemporaryObject(marqueeText, scene, { x: 20, y: 150, text: data.text, reduceMotion: data.reduce })
            compare(marquee.model.scrolling, data.scrolls)
            compare(marquee.running, data.scrolls)
            compare(findChild(marquee, "marqueeCopy1").visible, data.scrolls)
            // A still line too wide for its width ends in an ellipsis.
            const still = findChild(marquee, "marqueeCopy0")
            compare(still.truncated, data.elided)
            if (!data.scrolls)
                verify(still.x + still.width <= marquee.width + 1)
            compare(marquee.Accessible.name, data.text)
        }

        // The clock runs only while the line scrolls in a window on screen:
        // one hidden, minimised or not (yet) exposed stops it, and it starts
        // again once the window is back.
        function test_marqueeClockFollowsItsWindow_data() {
            const longTitle = "A title far too long to fit into this narrow space"
            return [
                { tag: "shown", text: longTitle, away: "", runs: true },
                { tag: "hidden", text: longTitle, away: "hide", runs: false },
                { tag: "minimised", text: longTitle, away: "minimise", runs: false },
                { tag: "not exposed", text: longTitle, away: "unexposed", runs: true },
                { tag: "fits its slot", text: "Short", away: "", runs: false },
            ]
        }
        function test_marqueeClockFollowsItsWindow(data) {
            const window = createTemporaryObject(marqueeWindow, scene)
            const line = window.line
            line.text = data.text
            verify(!line.running) // never shown
            window.visible = true
            if (data.away === "unexposed") {
                // Mapped, its first exposure still on its way.
                verify(!line.running)
                tryVerify(() => line.running, 2000)
                return
            }
            waitForRendering(window.contentItem)
            if (data.away === "hide")
                window.visible = false
            else if (data.away === "minimise")
                window.visibility = Window.Minimized
            compare(line.running, data.runs)
            if (data.away === "")
                return
            window.visibility = Window.Windowed
            tryVerify(() => line.running, 2000)
        }

        // The descenders of "y" and "g" hang below the line's 13 points:
        // drawn, not cut at its bottom edge; nothing reaches past them.
        function test_marqueeKeepsDescenders() {
            const holder = createTemporaryObject(titleLine, scene, { x: 20, y: 300 })
            waitForRendering(holder)
            const image = grabImage(holder)
            const line = holder.line
            const inked = (top, bottom) => {
                let count = 0
                for (let y = top; y < bottom; ++y) {
                    for (let x = line.x; x < line.x + line.width; ++x) {
                        if (image.red(x, y) < 128)
                            ++count
                    }
                }
                return count
            }
            verify(inked(line.y, line.y + line.height) > 0)
            verify(inked(line.y + line.height, line.y + line.height + 3) > 0, "the descenders are cut")
            compare(inked(line.y + line.height + 3, holder.height), 0)
        }

        function test_marqueeRelayoutKeepsTheCycle() {
            const marquee = createTemporaryObject(marqueeText, scene,
                { x: 20, y: 150, text: "A title far too long to fit into this narrow space" })
            verify(marquee.running)
            const generation = marquee.model.cycleGeneration
            marquee.width = 120
            marquee.width = 130
            marquee.color = "red"
            compare(marquee.model.cycleGeneration, generation)
            verify(marquee.running)
            marquee.text = "Another title far too long to fit into this narrow space"
            compare(marquee.model.cycleGeneration, generation + 1)
            verify(marquee.running)
            marquee.reduceMotion = true
            verify(!marquee.running)
        }

        function test_laneClickSeeks() {
            const lane = createTemporaryObject(laneComponent, scene, { x: 40, y: 200 })
            scrubSpy.target = lane
            commitSpy.target = lane
            scrubSpy.clear()
            commitSpy.clear()
            const bar = findChild(lane, "progressBar")
            mouseClick(bar, 100, 2)
            compare(scrubSpy.count, 2)
            compare(commitSpy.count, 1)
            fuzzyCompare(scrubSpy.signalArguments[1][0], 100 / 416, 1e-6)
            lane.canSeek = false
            mouseClick(bar, 200, 2)
            compare(scrubSpy.count, 2)
            compare(findChild(lane, "thumb").opacity, 0)
        }

        function test_laneHoverExplainsTheSegment() {
            const lane = createTemporaryObject(laneComponent, scene, { x: 40, y: 200, canSeek: false,
                segments: [{ id: "a", start: 0, end: 0.5, index: 0, count: 2, title: "One", rangeText: "", itemLabel: "Track" },
                           { id: "b", start: 0.5, end: 1, index: 1, count: 2, title: "Two", rangeText: "", itemLabel: "Track" }] })
            const bar = findChild(lane, "progressBar")
            mouseMove(bar, 300, 2)
            tryVerify(() => lane.lane.tooltipSegment !== undefined)
            compare(lane.lane.tooltipSegment.id, "b")
            const tooltip = findChild(lane, "segmentTooltip")
            tryVerify(() => tooltip.opacity === 1)
            verify(tooltip.x + tooltip.width <= 416)
            mouseMove(scene, 5, 5)
            tryVerify(() => lane.lane.tooltipSegment === undefined)
        }

        function test_adjustableThroughAccessibility() {
            const lane = createTemporaryObject(laneComponent, scene, { x: 40, y: 200, fraction: 0.5 })
            scrubSpy.target = lane
            commitSpy.target = lane
            scrubSpy.clear()
            commitSpy.clear()
            const timeline = findChild(lane, "timeline")
            compare(timeline.Accessible.role, Accessible.Slider)
            compare(timeline.Accessible.description, "1:00, -2:00")
            verify(widgetsFixture.accessibleActions(timeline).length >= 2)
            verify(widgetsFixture.doAccessibleAction(timeline, widgetsFixture.accessibleActions(timeline)[0]))
            compare(scrubSpy.count, 1)
            compare(commitSpy.count, 1)
            fuzzyCompare(Math.abs(scrubSpy.signalArguments[0][0] - 0.5), 0.02, 1e-9)

            const slider = createTemporaryObject(sliderComponent, scene, { x: 560, y: 100, value: 0.97 })
            const names = widgetsFixture.accessibleActions(slider)
            verify(names.length >= 2, names)
            const increase = names.find(n => n.toLowerCase().indexOf("increase") >= 0)
            verify(widgetsFixture.doAccessibleAction(slider, increase))
            compare(slider.value, 1)
            compare(slider.Accessible.description, "100%")
        }

        function test_symbolEffects() {
            const symbol = createTemporaryObject(symbolComponent, scene, { x: 300, y: 20 })
            const front = findChild(symbol, "symbolFront")
            const back = findChild(symbol, "symbolBack")
            compare(front.name, "shuffle")
            symbol.name = "repeat"
            compare(front.name, "repeat")
            compare(back.name, "shuffle")
            verify(front.opacity < 1) // cross-fading
            tryVerify(() => front.opacity === 1 && back.opacity === 0, 1000)
            symbol.bounce()
            tryVerify(() => symbol.scale > 1.05, 1000)
            tryVerify(() => symbol.scale === 1, 1000)

            symbol.reduceMotion = true
            symbol.name = "shuffle"
            compare(front.opacity, 1)
            compare(back.opacity, 0)
            symbol.bounce()
            wait(50)
            compare(symbol.scale, 1)
        }

        function test_artworkOverlay_data() {
            return [
                { tag: "rest", shows: true, hover: false, loading: false, active: false },
                { tag: "hover", shows: true, hover: true, loading: false, active: true },
                { tag: "loading", shows: true, hover: false, loading: true, active: true },
                { tag: "no overlay while loading", shows: false, hover: true, loading: true, active: false },
            ]
        }
        function test_artworkOverlay(data) {
            const art = createTemporaryObject(artworkComponent, scene,
                { x: 300, y: 100, showsHoverOverlay: data.shows, isLoading: data.loading })
            mouseMove(scene, 590, 390)
            if (data.hover)
                mouseMove(art, 24, 24)
            tryCompare(art, "showsActiveOverlay", data.active)
            const overlay = findChild(art, "artworkOverlay")
            tryVerify(() => overlay.visible === data.active, 1000)
        }

        function test_artworkSymbolSizeAndNoGlowUnderReducedTransparency() {
            const small = createTemporaryObject(artworkComponent, scene, { x: 300, y: 100, width: 28, height: 28 })
            const large = createTemporaryObject(artworkComponent, scene, { x: 360, y: 100 })
            compare(findChild(small, "artworkSymbol").size, 13)
            compare(findChild(large, "artworkSymbol").size, 14)
            large.glowSources = ["https://covers.test/sea.png"]
            large.glowIdentity = "sea"
            const glowItem = findChild(large, "artworkGlow")
            tryVerify(() => large.glow.loader.hasImage && glowItem.visible, 3000)
            large.glow.reduceTransparency = true
            verify(!glowItem.visible)
        }

        function test_sliderDragAboveTheTop() {
            const slider = createTemporaryObject(sliderComponent, scene, { x: 560, y: 100, value: 0.3 })
            const edits = []
            slider.editingChange.connect(on => edits.push(on))
            waitAtRest(slider)
            mousePress(slider, 14, 60)
            mouseMove(slider, 14, -20)
            mouseRelease(slider, 14, -20)
            compare(slider.value, 1)
            compare(edits, [true, false])
            compare(slider.Accessible.description, "100%")
        }
    }
}
