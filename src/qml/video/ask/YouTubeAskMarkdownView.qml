import QtQuick
import Tamro
import Tamro.ViewModels

// One Ask answer as one read-only, selectable text: every block of the
// answer in a single document, so a selection runs across blocks and a long
// answer stays one item. Plain-text edit: only the filler writes the
// document, run by run, so no markup reader sees the site's text, and no run
// carries a link.
TextEdit {
    id: root

    property string markdown
    property bool wasTruncated: false
    // What the screen reader reads instead of the document.
    readonly property string plainText: filler.plainText

    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: Theme.textPrimary
    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
    font.pixelSize: Theme.bodySize
    activeFocusOnPress: false
    Accessible.role: Accessible.StaticText
    Accessible.name: root.plainText

    YouTubeAskAnswerDocument {
        id: filler
        document: root.textDocument
        markdown: root.markdown
        wasTruncated: root.wasTruncated
        textColor: Theme.textPrimary
        secondaryColor: Theme.textSecondary
        pointSize: Theme.bodySize * 0.75
    }

    HoverHandler {
        cursorShape: Qt.IBeamCursor
    }
}
