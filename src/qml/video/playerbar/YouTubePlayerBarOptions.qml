import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The bar's right end: full view, Watch Later (signed in), the audio output
// menu, captions, quality, Float on Top (floating window only) and picture
// in picture / pop back.
Item {
    id: root

    required property VideoPlayerBarModel model
    property QtObject audioOutputs: null

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        PlayerBarIconButton {
            accessibilityID: AccessibilityID.youtubeContentWatchFullView
            accessibilityLabel: qsTr("Full view")
            enabled: root.model.hasVideo
            onClicked: root.model.openFullView()
            PlayerBarSymbol { anchors.centerIn: parent; name: "arrow.up.left.and.arrow.down.right"; size: 15 }
        }
        PlayerBarIconButton {
            visible: root.model.showsWatchLater
            accessibilityID: AccessibilityID.youtubeContentWatchLaterButton
            accessibilityLabel: qsTr("Add to Watch Later")
            isSelected: root.model.isInWatchLater
            enabled: root.model.hasVideo
            onClicked: root.model.toggleWatchLater()
            PlayerBarSymbol {
                anchors.centerIn: parent
                name: root.model.isInWatchLater ? "clock.fill" : "clock"
                size: 15
                color: root.model.isInWatchLater ? Theme.accent : Theme.textPrimary
            }
        }
        // In place of a route picker: the sound server's outputs.
        PlayerBarIconMenu {
            id: outputMenu
            accessibilityID: "youtubePlayerBar.audioOutput"
            accessibilityLabel: qsTr("Audio Output")
            enabled: root.model.hasVideo && root.audioOutputs !== null && root.audioOutputs.available
            iconContent: PlayerBarSymbol { anchors.centerIn: parent; name: "airplayvideo"; size: 16 }

            AudioOutputItems {
                menu: outputMenu.menu
                audioOutputs: root.audioOutputs
            }
        }
        PlayerBarIconMenu {
            id: captionsMenu
            accessibilityID: AccessibilityID.youtubeContentCaptionsButton
            accessibilityLabel: qsTr("Closed captions")
            isSelected: root.model.hasActiveCaptions
            enabled: root.model.hasVideo
            iconContent: PlayerBarSymbol {
                anchors.centerIn: parent
                name: root.model.hasActiveCaptions ? "captions.bubble.fill" : "captions.bubble"
                size: 16
                color: root.model.hasActiveCaptions ? Theme.accent : Theme.textPrimary
            }

            Instantiator {
                model: root.model.captionItems
                delegate: MenuItem {
                    id: captionItem
                    required property var modelData
                    objectName: "caption." + (modelData.code === "" ? "off" : modelData.code)
                    text: modelData.title
                    checkable: true
                    checked: modelData.checked
                    // Track names are the page's text: plain, never markup.
                    contentItem: PlainLabel {
                        leftPadding: captionItem.indicator ? captionItem.indicator.width + captionItem.spacing : 0
                        text: captionItem.text
                        color: captionItem.palette.windowText
                        verticalAlignment: Text.AlignVCenter
                    }
                    onTriggered: root.model.chooseCaption(modelData.code)
                }
                onObjectAdded: (index, object) => captionsMenu.menu.insertItem(index, object)
                onObjectRemoved: (index, object) => captionsMenu.menu.removeItem(object)
            }
        }
        PlayerBarIconMenu {
            id: qualityMenu
            accessibilityID: AccessibilityID.youtubeContentQualityButton
            accessibilityLabel: qsTr("Video quality")
            enabled: root.model.canChooseQuality
            iconContent: PlayerBarSymbol { anchors.centerIn: parent; name: "gearshape"; size: 16 }

            Instantiator {
                model: root.model.qualityItems
                delegate: MenuItem {
                    id: qualityItem
                    required property var modelData
                    objectName: "quality." + modelData.level
                    text: modelData.title
                    checkable: true
                    checked: modelData.checked
                    // Unknown levels show as the page names them: plain text.
                    contentItem: PlainLabel {
                        leftPadding: qualityItem.indicator ? qualityItem.indicator.width + qualityItem.spacing : 0
                        text: qualityItem.text
                        color: qualityItem.palette.windowText
                        verticalAlignment: Text.AlignVCenter
                    }
                    onTriggered: root.model.chooseQuality(modelData.level)
                }
                onObjectAdded: (index, object) => qualityMenu.menu.insertItem(index, object)
                onObjectRemoved: (index, object) => qualityMenu.menu.removeItem(object)
            }
        }
        PlayerBarIconButton {
            visible: root.model.showsFloatOnTopControl
            accessibilityID: AccessibilityID.youtubeContentVideoWindowFloatOnTop
            accessibilityLabel: qsTr("Float on Top")
            accessibilityValue: root.model.isFloatOnTop ? qsTr("On") : qsTr("Off")
            isSelected: root.model.isFloatOnTop
            onClicked: root.model.toggleFloatOnTop()
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("Keep the video above standard windows on this workspace.")
            PlayerBarSymbol {
                anchors.centerIn: parent
                name: root.model.isFloatOnTop ? "pin.fill" : "pin"
                size: 15
                color: root.model.isFloatOnTop ? Theme.accent : Theme.textPrimary
            }
        }
        PlayerBarIconButton {
            accessibilityID: AccessibilityID.youtubeContentWatchPictureInPicture
            accessibilityLabel: root.model.pictureInPictureLabel
            isSelected: root.model.isFloating
            enabled: root.model.canTogglePictureInPicture
            onClicked: root.model.togglePictureInPicture()
            PlayerBarSymbol {
                anchors.centerIn: parent
                name: root.model.isFloating ? "pip.exit" : "pip.enter"
                size: 15
                color: root.model.isFloating ? Theme.accent : Theme.textPrimary
            }
        }
    }
}
