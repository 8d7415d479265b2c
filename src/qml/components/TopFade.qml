pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// The dark gradient laid over the top of a detail page's content
// (`Background`); `ContentMask` draws nothing visible. Clicks pass through.
Rectangle {
    id: root

    enum Style { Background, ContentMask }
    property int style: TopFade.Style.Background

    implicitHeight: 96
    Accessible.ignored: true
    gradient: Gradient {
        GradientStop { position: 0; color: root.style === TopFade.Style.Background ? Qt.rgba(0, 0, 0, 0.30) : "transparent" }
        GradientStop { position: 1 / 3; color: root.style === TopFade.Style.Background ? Qt.rgba(0, 0, 0, 0.18) : "transparent" }
        GradientStop { position: 2 / 3; color: root.style === TopFade.Style.Background ? Qt.rgba(0, 0, 0, 0.05) : "transparent" }
        GradientStop { position: 1; color: "transparent" }
    }
}
