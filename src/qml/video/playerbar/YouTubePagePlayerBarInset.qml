import QtQuick
import Tamro
import Tamro.ViewModels

// The strip of an ordinary video page: the bar under the page unless the
// setting moves the controls onto the video; a page that keeps its bar
// (Shorts) has it whatever the setting.
YouTubePlayerBarInset {
    id: root

    property bool keepsBar: false

    objectName: "youtubePagePlayerBarInset"
    isHidden: root.keepsBar ? false : VideoPlayerBars.showsControlsOnVideo
}
