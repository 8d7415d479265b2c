pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Tamro
import Tamro.ViewModels

// The soft gradient behind artist, album, playlist and show pages, tinted
// with their artwork's palette. Drawn from the default palette until the
// palette arrives; the first palette fades in, a colour-scheme switch
// cross-fades the compositions.
Item {
    id: root

    property url imageUrl
    property bool dark: true

    AccentPaletteModel {
        id: palette
        imageUrl: root.imageUrl
    }

    // The first palette fades in with the loaded flag; later ones apply at once.
    QtObject {
        id: shown

        property color primary: palette.primary
        property color secondary: palette.secondary
        property color lightTint: palette.lightTint

        Behavior on primary { enabled: !palette.isLoaded; ColorAnimation { duration: 500; easing.type: Easing.InOutQuad } }
        Behavior on secondary { enabled: !palette.isLoaded; ColorAnimation { duration: 500; easing.type: Easing.InOutQuad } }
        Behavior on lightTint { enabled: !palette.isLoaded; ColorAnimation { duration: 500; easing.type: Easing.InOutQuad } }
    }

    Item {
        id: darkComposition
        objectName: "darkComposition"
        anchors.fill: parent
        opacity: root.dark ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: shown.primary }
                GradientStop { position: 0.5; color: shown.secondary }
                GradientStop { position: 1; color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.95) }
            }
        }

        Shape {
            anchors.fill: parent

            ShapePath {
                strokeWidth: -1
                fillGradient: RadialGradient {
                    centerX: 0; centerY: 0; centerRadius: 500
                    focalX: 0; focalY: 0; focalRadius: 0
                    GradientStop { position: 0; color: Qt.rgba(shown.primary.r, shown.primary.g, shown.primary.b, 0.3) }
                    GradientStop { position: 1; color: "transparent" }
                }
                PathLine { x: root.width; y: 0 }
                PathLine { x: root.width; y: root.height }
                PathLine { x: 0; y: root.height }
                PathLine { x: 0; y: 0 }
            }
        }
    }

    Item {
        id: lightComposition
        objectName: "lightComposition"
        anchors.fill: parent
        opacity: root.dark ? 0 : 1
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

        Rectangle {
            anchors.fill: parent
            color: Theme.background
        }

        Rectangle {
            width: parent.width
            height: parent.height / 2
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(shown.lightTint.r, shown.lightTint.g, shown.lightTint.b, shown.lightTint.a * 0.4) }
                GradientStop { position: 0.5; color: Qt.rgba(shown.lightTint.r, shown.lightTint.g, shown.lightTint.b, shown.lightTint.a * 0.15) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }
}
