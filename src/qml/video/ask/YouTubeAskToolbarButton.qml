import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The window-toolbar button that opens and closes the Ask conversation. Its
// tooltip and spoken name follow isExpanded, whoever changed it.
ToolButton {
    id: root

    required property YouTubeAskViewModel viewModel

    readonly property string label: root.viewModel.isExpanded ? root.viewModel.collapseText
                                                               : root.viewModel.expandText

    objectName: "youtubeContent.askButton"
    Accessible.name: root.label
    ToolTip.text: root.label
    ToolTip.visible: root.hovered
    ToolTip.delay: Theme.toolTipDelay
    // A tooltip still in its delay opens with the text it was asked with:
    // asked anew, so a click before it shows never leaves the state just left.
    onLabelChanged: {
        if (root.hovered)
            root.ToolTip.show(root.label);
    }
    contentItem: SymbolIcon {
        name: "sparkles"
        size: 14
    }
    onClicked: root.viewModel.setExpanded(!root.viewModel.isExpanded)
}
