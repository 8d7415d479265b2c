import QtQuick
import Tamro

// The volume overlay as the music bar fills it: the volume symbol over the
// vertical slider, on a glass panel.
PlayerBarVolumeOverlay {
    id: overlay
    Item {
        anchors.fill: parent
        CompatGlass {
            x: -22
            y: -22
            width: 90
            height: 198
            radius: 14
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            SymbolIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "speaker.wave.2.fill"; size: 14 }
            PlayerBarVerticalSlider { value: 0.62; accessibilityID: "playerBar.volumeSlider" }
        }
    }
}
