import QtQuick
import Tamro
import Tamro.ViewModels

// The screen reader's side of the Ask conversation, placed once on the watch
// page: each announcement and each newly set error is spoken once. Qt 6.4
// has no announcement request, so a hidden alert item takes the text and is
// shown anew.
Item {
    id: root

    required property YouTubeAskViewModel viewModel
    // The last text handed to the screen reader.
    readonly property string lastText: alert.Accessible.name

    width: 0
    height: 0

    AskAnnouncer {
        viewModel: root.viewModel
        onAnnounce: text => {
            alert.visible = false;
            alert.Accessible.name = text;
            alert.visible = true;
        }
    }

    Item {
        id: alert
        objectName: "youtubeContent.askAnnouncement"
        visible: false
        width: 1
        height: 1
        Accessible.role: Accessible.AlertMessage
        Accessible.name: ""
    }
}
