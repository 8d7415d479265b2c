import QtQuick
import Tamro
import Tamro.ViewModels

// One block's text read as inline Markdown: selectable, wrapping, links
// opened by their scheme's handler. The edit stays plain text; only the
// filler writes its document, so no markup reader ever sees the text.
TextEdit {
    id: root

    property string markdown
    // Verbatim: code, shown as written.
    property bool verbatim: false

    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: root.verbatim ? TextEdit.NoWrap : TextEdit.Wrap
    color: Theme.textPrimary
    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
    font.pixelSize: Theme.bodySize

    onLinkActivated: link => filler.openLink(link)

    InlineMarkdownText {
        id: filler
        document: root.textDocument
        text: root.markdown
        verbatim: root.verbatim
        linkColor: Theme.accent
    }

    HoverHandler {
        cursorShape: root.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
