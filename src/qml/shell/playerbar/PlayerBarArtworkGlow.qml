import QtQuick
import QtQuick.Window
import Tamro.ViewModels

// The soft, enlarged, blurred copy of the artwork behind it: processed once
// per identity in C++, scaled here, added to the bar in the dark scheme and
// laid over it in the light one. Nothing under reduce transparency.
Item {
    id: root

    property var sources: []
    property var identity: null
    property size targetSize: Qt.size(0, 0)
    property real cornerRadius: 6
    property bool dark: ThemeMode.dark
    property bool reduceMotion: DesktopPreferences.reduceMotion
    property bool reduceTransparency: DesktopPreferences.reduceTransparency

    readonly property alias loader: glowLoader

    Accessible.ignored: true
    enabled: false

    ArtworkGlowLoader {
        id: glowLoader
        sources: root.sources
        identity: root.identity
        targetSize: root.targetSize
        artworkWidth: root.width
        artworkHeight: root.height
        cornerRadius: root.cornerRadius
        devicePixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
        dark: root.dark
        reduceMotion: root.reduceMotion
    }

    Item {
        id: glow
        objectName: "artworkGlow"
        x: -glowLoader.margin
        y: -glowLoader.margin
        width: root.width + 2 * glowLoader.margin
        height: root.height + 2 * glowLoader.margin
        scale: glowLoader.glowScale
        visible: !root.reduceTransparency && glowLoader.hasImage
        opacity: glowLoader.glowVisible ? glowLoader.glowOpacity : 0
        Behavior on opacity { NumberAnimation { duration: glowLoader.fadeMs; easing.type: Easing.InOutQuad } }

        ArtworkGlowImage {
            anchors.fill: parent
            loader: glowLoader
        }

        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: ShaderEffect {
            property real additive: root.dark ? 1 : 0
            fragmentShader: "qrc:/qt/qml/Tamro/shell/playerbar/shaders/glowblend.frag.qsb"
        }
    }
}
