import QtQuick
import QtQuick.Controls
import Tamro

// The sound server's outputs as checkable items of `menu`, the active one
// checked; choosing one moves playback there. A vanished server closes the
// menu. The player bar's and the mini player's audio-output menus share it.
Instantiator {
    id: root

    required property Menu menu
    property QtObject audioOutputs: null

    model: root.audioOutputs ? root.audioOutputs.outputs : []
    delegate: MenuItem {
        required property var modelData
        objectName: "audioOutput." + modelData.name
        text: modelData.description
        checkable: true
        checked: modelData.active
        onTriggered: root.audioOutputs.moveTo(modelData.name)
    }
    onObjectAdded: (index, object) => root.menu.insertItem(index, object)
    onObjectRemoved: (index, object) => root.menu.removeItem(object)

    property Connections _serverWatch: Connections {
        target: root.audioOutputs
        function onChanged() {
            if (!root.audioOutputs.available)
                root.menu.close();
        }
    }
}
