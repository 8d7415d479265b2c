pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The video's title, its views-and-date line and the channel row with the
// subscribe button (only while account actions are allowed).
ColumnLayout {
    id: root

    required property WatchPageController controller

    spacing: 10

    PlainLabel {
        objectName: "youtubeContent.watchTitle"
        Layout.fillWidth: true
        text: root.controller.title
        font.pixelSize: Theme.title2Size
        font.bold: true
        wrapMode: Text.Wrap
        maximumLineCount: 3
    }
    PlainLabel {
        objectName: "youtubeContent.watchCounts"
        Layout.fillWidth: true
        visible: text !== ""
        text: root.controller.countsLine
        color: Theme.textSecondary
        font.pixelSize: Theme.calloutSize
    }
    RowLayout {
        visible: root.controller.hasChannel
        spacing: 12

        InteractiveRowStyle {
            objectName: "youtubeContent.channelLink"
            implicitWidth: channelLabel.implicitWidth
            implicitHeight: channelLabel.implicitHeight
            hoverColor: "transparent"
            onClicked: root.controller.openChannel()

            RowLayout {
                id: channelLabel
                spacing: 10

                RoundedArtwork {
                    Layout.preferredWidth: Theme.watchChannelAvatarSize
                    Layout.preferredHeight: Theme.watchChannelAvatarSize
                    url: root.controller.channelAvatarUrl
                    radius: Theme.watchChannelAvatarSize / 2
                    placeholderSymbol: ""
                }
                ColumnLayout {
                    spacing: 2
                    PlainLabel {
                        text: root.controller.channelName
                        font.pixelSize: Theme.headlineSize
                        font.weight: Font.DemiBold
                    }
                    PlainLabel {
                        visible: text !== ""
                        text: root.controller.subscriberCountText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.captionSize
                    }
                }
            }
        }
        Item {
            id: subscribe
            objectName: "youtubeContent.subscribeButton"
            visible: root.controller.allowsAccountActions
            implicitWidth: subscribeText.implicitWidth + 32
            implicitHeight: 36
            Accessible.role: Accessible.Button
            Accessible.name: subscribeText.text
            Accessible.onPressAction: root.controller.toggleSubscribed()

            CompatGlass {
                anchors.fill: parent
                interactive: true
                radius: height / 2
                hasTint: !root.controller.viewModel.isSubscribed
                tint: Theme.accent
            }
            PlainLabel {
                id: subscribeText
                anchors.centerIn: parent
                text: root.controller.subscribeLabel
                color: root.controller.viewModel.isSubscribed ? Theme.textPrimary : "white"
                font.pixelSize: Theme.calloutSize
                font.weight: Font.DemiBold
            }
            TapHandler {
                onTapped: root.controller.toggleSubscribed()
            }
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
