import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// Screenshots of the player bar's parts as the GL scene graph draws them
// (shader effects included): lanes, the volume overlay, the marquee in
// mid-scroll, the glow in both schemes and the icon controls. Review
// artefacts in the build folder; each check only makes sure something drew.
Item {
    id: scene
    width: 640
    height: 520

    readonly property var mixSegments: [
        { id: "s1", start: 0, end: 0.3, index: 0, count: 3, title: "Opening Theme", subtitle: "Aria Lune", rangeText: "0:00 \u2013 3:00", itemLabel: "Track" },
        { id: "s2", start: 0.3, end: 0.7, index: 1, count: 3, title: "Night Drive", subtitle: "Sol Marin", rangeText: "3:00 \u2013 7:00", itemLabel: "Track" },
        { id: "s3", start: 0.7, end: 1, index: 2, count: 3, title: "Closing", subtitle: null, rangeText: "7:00 \u2013 10:00", itemLabel: "Track" }
    ]

    Component {
        id: panel
        Rectangle {
            width: 480
            height: 110
            color: Theme.surface
        }
    }
    Component {
        id: laneComponent
        PlayerBarProgressLane {
            x: 32
            y: 60
            width: 416
            elapsedText: "4:12"
            remainingText: "-5:48"
            fraction: 0.42
        }
    }
    Component {
        id: marqueeComponent
        PlayerBarMarqueeText {
            x: 40
            y: 45
            width: 220
            height: 20
            reduceMotion: false
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }
    Component {
        id: artworkComponent
        PlayerBarArtworkView {
            x: 60
            y: 30
            width: 48
            height: 48
            cornerRadius: 6
            showsHoverOverlay: false
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: "#ff5e3a" }
                    GradientStop { position: 1; color: "#7828c8" }
                }
            }
        }
    }
    Component {
        id: buttonComponent
        PlayerBarIconButton {
            property string symbol
            SymbolIcon { anchors.centerIn: parent; name: parent.parent.symbol; size: 16 }
        }
    }

    property bool overlayOpen: false

    AtRestTestCase {
        name: "PlayerBarShots"
        when: windowShown

        function save(item, name) {
            const image = grabImage(item)
            verify(image.width > 0)
            image.save(storedSettings.artefactPath("playerbar-" + name + ".png"))
        }

        function test_lanes() {
            const stage = createTemporaryObject(panel, scene)
            const plain = createTemporaryObject(laneComponent, stage)
            wait(300)
            save(stage, "lane-plain")
            plain.destroy()

            const mix = createTemporaryObject(laneComponent, stage, { segments: scene.mixSegments })
            const bar = findChild(mix, "progressBar")
            mouseMove(bar, 416 * 0.5, 2)
            tryVerify(() => mix.lane.tooltipSegment !== undefined)
            wait(400)
            save(stage, "lane-segmented-tooltip")
            mouseMove(scene, 600, 500)
            mix.destroy()

            const loading = createTemporaryObject(laneComponent, stage, { isLoading: true, fraction: 0.1 })
            wait(500)
            save(stage, "lane-loading")
            loading.destroy()

            const markers = createTemporaryObject(laneComponent, stage, {
                markers: [{ id: "m1", fraction: 0.2 }, { id: "m2", fraction: 0.55 }, { id: "m3", fraction: 0.8 }] })
            mouseMove(findChild(markers, "progressBar"), 416 * 0.55, 2)
            wait(400)
            save(stage, "lane-markers")
            mouseMove(scene, 600, 500)
            markers.destroy()

            createTemporaryObject(laneComponent, stage, { isLive: true })
            wait(200)
            save(stage, "lane-live")
        }

        function test_overlay() {
            const stage = createTemporaryObject(panel, scene, { height: 300, y: 0 })
            const button = createTemporaryObject(buttonComponent, stage, { x: 226, y: 250, symbol: "speaker.wave.2.fill" })
            const overlay = createTemporaryObject(Qt.createComponent("OverlayShot.qml"), stage, { anchorItem: button })
            verify(overlay)
            overlay.presented = true
            tryVerify(() => overlay.popup.opened)
            wait(300)
            save(stage, "overlay")
            overlay.presented = false
        }

        function test_marquee_data() {
            return [ { tag: "ltr", rtl: false, text: "Night Drive (Extended Mix) \u2013 Live at the Harbour Hall" },
                     { tag: "rtl", rtl: true, text: "\u05DC\u05D9\u05DC\u05D4 \u05D1\u05E0\u05E1\u05D9\u05E2\u05D4 \u2013 \u05D2\u05E8\u05E1\u05D4 \u05DE\u05D5\u05E8\u05D7\u05D1\u05EA \u05DE\u05D4\u05D5\u05E4\u05E2\u05D4 \u05D7\u05D9\u05D4" } ]
        }
        function test_marquee(data) {
            const stage = createTemporaryObject(panel, scene, { width: 300 })
            const marquee = createTemporaryObject(marqueeComponent, stage, { text: data.text, rightToLeft: data.rtl })
            verify(marquee.running)
            save(stage, "marquee-rest-" + data.tag)
            wait(2600)
            save(stage, "marquee-mid-" + data.tag)
        }

        function test_glow_data() {
            return [ { tag: "dark", dark: true, background: "#18181c" }, { tag: "light", dark: false, background: "#ffffff" } ]
        }
        function test_glow(data) {
            const stage = createTemporaryObject(panel, scene, { width: 180, height: 110, color: data.background })
            const art = createTemporaryObject(artworkComponent, stage, { dark: data.dark,
                glowSources: ["https://covers.test/missing.png", "https://covers.test/sunset.png"], glowIdentity: "sunset" })
            tryVerify(() => art.glow.loader.hasImage && art.glow.loader.glowVisible, 3000)
            wait(400)
            save(stage, "glow-" + data.tag)
            art.showsHoverOverlay = true
            art.isLoading = true
            wait(400)
            save(stage, "artwork-loading-" + data.tag)
        }

        function test_iconButtons() {
            const stage = createTemporaryObject(panel, scene, { width: 260, height: 60 })
            const symbols = ["hand.thumbsup", "shuffle", "speaker.wave.2.fill", "music.note.list"]
            const buttons = []
            for (let i = 0; i < symbols.length; ++i)
                buttons.push(createTemporaryObject(buttonComponent, stage, { x: 20 + i * 40, y: 16, symbol: symbols[i] }))
            buttons[1].isSelected = true
            buttons[3].enabled = false
            const ad = createTemporaryObject(Qt.createComponent("AdShot.qml"), stage, { x: 180, y: 0, width: 70 })
            mouseMove(buttons[0], 14, 14)
            wait(300)
            save(stage, "icon-buttons")
        }
    }
}
