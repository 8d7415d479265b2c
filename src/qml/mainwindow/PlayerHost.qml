import QtQuick
import Tamro

// The container the music player's web view plays in while it belongs to
// the main window: 1×1, invisible to the eye, never taking input. It sits
// directly under the window's content item and is made and destroyed, never
// hidden, so no hidden ancestor stops the page's frames; a host that goes
// hands the view back to the hidden window first.
PlayerViewHost {
    id: root

    property string videoId

    objectName: "playerHost"
    width: 1
    height: 1
    opacity: 0
    enabled: false
}
