// Not bound: each segment's Loader makes its component outside this file's
// creation context, which Qt 6.4 refuses for bound components.
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// One Ask answer: the text between code blocks as read-only, selectable
// documents, and each code block on unwrapped lines in a box of its own that
// scrolls sideways. Plain-text edits: only the filler writes a document, run
// by run, so no markup reader sees the site's text, and no run carries a link.
Column {
    id: root

    property string markdown
    property bool wasTruncated: false
    // What the screen reader reads instead of the documents.
    readonly property string plainText: answer.plainText

    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: root.plainText

    YouTubeAskAnswerSegments {
        id: answer
        markdown: root.markdown
        wasTruncated: root.wasTruncated
    }

    Repeater {
        model: answer.segments

        // One kind per segment: a code block makes no document, a text no scroll view.
        delegate: Loader {
            id: segment

            required property var modelData

            width: root.width
            sourceComponent: segment.modelData.isCode ? codeComponent : proseComponent
        }
    }

    // Made by a segment's Loader, which becomes the parent before the
    // element completes; the segment is read through it.
    Component {
        id: proseComponent

        TextEdit {
            id: prose
            objectName: "askAnswerText"
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            color: Theme.textPrimary
            selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
            font.pixelSize: Theme.bodySize
            activeFocusOnPress: false
            Accessible.ignored: true

            YouTubeAskAnswerDocument {
                objectName: "askAnswerDocument"
                document: prose.textDocument
                markdown: prose.parent?.modelData?.text ?? ""
                wasTruncated: root.wasTruncated
                textColor: Theme.textPrimary
                secondaryColor: Theme.textSecondary
                pointSize: Theme.bodySize * 0.75
            }

            HoverHandler {
                cursorShape: Qt.IBeamCursor
            }
        }
    }

    Component {
        id: codeComponent

        Rectangle {
            id: codeBox
            height: codeScroll.height + 20
            radius: 8
            color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b,
                           Theme.quaternaryFill.a * 0.5)

            Flickable {
                id: codeScroll
                objectName: "askCodeScroll"
                x: 10
                y: 10
                width: parent.width - 20
                height: code.implicitHeight + (codeBar.visible ? codeBar.height : 0)
                contentWidth: code.implicitWidth
                contentHeight: code.implicitHeight
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.horizontal: ScrollBar {
                    id: codeBar
                    policy: codeScroll.contentWidth > codeScroll.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    visible: codeScroll.contentWidth > codeScroll.width
                }

                TextEdit {
                    id: code
                    objectName: "askAnswerCode"
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.NoWrap
                    text: codeBox.parent?.modelData?.text ?? ""
                    color: Theme.textPrimary
                    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
                    font.family: "monospace"
                    font.pixelSize: Theme.captionSize
                    activeFocusOnPress: false
                    Accessible.ignored: true
                }
            }
        }
    }
}
