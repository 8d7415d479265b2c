pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The "Music" tab: playback, smart shuffle, audio and lyrics.
ScrollView {
    id: root

    required property MusicSettingsViewModel viewModel

    contentWidth: availableWidth

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacing * 2

        SettingsSection {
            title: qsTr("Now Playing")

            SettingsToggleRow {
                label: qsTr("Show Now Playing Notifications")
                help: qsTr("Show a notification when a new track starts playing")
                checked: root.viewModel.showNowPlayingNotifications
                onToggled: checked => root.viewModel.showNowPlayingNotifications = checked
            }
            SettingsPickerRow {
                label: qsTr("Now Playing Controls")
                help: qsTr("Choose which buttons the desktop's media controls show")
                options: root.viewModel.mediaControlStyleOptions
                currentIndex: root.viewModel.mediaControlStyleIndex
                onActivated: index => root.viewModel.mediaControlStyleIndex = index
            }
            SettingsToggleRow {
                label: qsTr("Keep Mini Player on Top")
                help: qsTr("Keep the mini player visible above other windows")
                checked: root.viewModel.keepMiniPlayerOnTop
                onToggled: checked => root.viewModel.keepMiniPlayerOnTop = checked
            }
            SettingsToggleRow {
                label: qsTr("Remember Shuffle & Repeat")
                help: qsTr("Save shuffle and repeat settings across app restarts")
                checked: root.viewModel.rememberPlaybackSettings
                onToggled: checked => root.viewModel.rememberPlaybackSettings = checked
            }
        }

        SettingsSection {
            title: qsTr("Smart Shuffle")

            SettingsToggleRow {
                objectName: "smartShuffleToggle"
                label: qsTr("Enable Smart Shuffle")
                help: qsTr("Adds a third 'smart' state to the shuffle button that interleaves recommended tracks into your queue")
                checked: root.viewModel.smartShuffleEnabled
                onToggled: checked => root.viewModel.smartShuffleEnabled = checked
            }
            SettingsIntegerRow {
                objectName: "suggestEveryRow"
                visible: root.viewModel.smartShuffleEnabled
                label: qsTr("Insert a suggestion every")
                unit: qsTr("songs")
                help: qsTr("How far apart suggestions are placed (every N of your playlist's songs)")
                valueText: root.viewModel.suggestEveryNText
                onCommitted: text => root.viewModel.commitInteger(MusicSettingsViewModel.SuggestEveryN, text)
            }
            SettingsIntegerRow {
                objectName: "burstRow"
                visible: root.viewModel.smartShuffleEnabled
                label: qsTr("Suggestions per insertion")
                help: qsTr("How many recommended tracks to drop in at each insertion point")
                valueText: root.viewModel.burstText
                onCommitted: text => root.viewModel.commitInteger(MusicSettingsViewModel.Burst, text)
            }
            SettingsIntegerRow {
                objectName: "aheadRow"
                visible: root.viewModel.smartShuffleEnabled
                label: qsTr("Keep suggestions queued ahead")
                unit: qsTr("tracks")
                help: qsTr("How many recommendations to keep ready ahead of the current track")
                valueText: root.viewModel.suggestionsAheadText
                onCommitted: text => root.viewModel.commitInteger(MusicSettingsViewModel.SuggestionsAhead, text)
            }
        }

        SettingsSection {
            title: qsTr("Audio")

            SettingsPickerRow {
                objectName: "audioQualityPicker"
                label: qsTr("Playback Audio Quality")
                help: qsTr("Choose the preferred audio quality for YouTube Music playback")
                options: root.viewModel.audioQualityOptions
                currentIndex: root.viewModel.audioQualityIndex
                onActivated: index => root.viewModel.audioQualityIndex = index
            }
        }

        SettingsSection {
            title: qsTr("Lyrics")

            SettingsToggleRow {
                label: qsTr("Enable Synced Lyrics")
                help: qsTr("Fetch and display real-time synced lyrics when available")
                checked: root.viewModel.syncedLyricsEnabled
                onToggled: checked => root.viewModel.syncedLyricsEnabled = checked
            }
            SettingsToggleRow {
                label: qsTr("Romanize Lyrics")
                help: qsTr("Show romanized text (romaji, pinyin, etc.) below non-Latin lyrics")
                checked: root.viewModel.romanizationEnabled
                onToggled: checked => root.viewModel.romanizationEnabled = checked
            }
        }
    }
}
