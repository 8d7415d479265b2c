pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// Markdown as a column of blocks: headings, paragraphs, flat bulleted lists
// and code. The blocks are read once per text change (MarkdownBlocksModel);
// pass `blocks` to share a model that is already read.
Column {
    id: root

    property string markdown
    property MarkdownBlocksModel blocks: ownBlocks

    spacing: 14

    MarkdownBlocksModel {
        id: ownBlocks
        markdown: root.markdown
    }

    Repeater {
        model: root.blocks

        delegate: Column {
            id: block

            required property int index
            required property string kind
            required property int level
            required property string text
            required property var items

            objectName: "markdownBlock" + block.index
            width: root.width

            MarkdownTextBlock {
                objectName: "markdownText"
                visible: block.kind === "heading" || block.kind === "paragraph"
                width: parent.width
                markdown: visible ? block.text : ""
                topPadding: block.kind !== "heading" ? 0 : block.level === 1 ? 10 : block.level === 2 ? 6 : 2
                font.pixelSize: block.kind !== "heading" ? Theme.bodySize
                              : block.level === 1 ? Theme.title2Size
                              : block.level === 2 ? Theme.titleSize : Theme.headlineSize
                font.weight: block.kind !== "heading" ? Font.Normal : block.level === 3 ? Font.DemiBold : Font.Bold
            }

            Column {
                visible: block.kind === "list"
                width: parent.width
                spacing: 10

                Repeater {
                    model: block.kind === "list" ? block.items : []

                    delegate: Row {
                        id: item

                        required property string modelData

                        width: parent.width
                        spacing: 12

                        Rectangle {
                            y: 8
                            width: 6
                            height: 6
                            radius: 3
                            color: Theme.textSecondary
                        }
                        MarkdownTextBlock {
                            objectName: "markdownListItem"
                            width: item.width - 18
                            markdown: item.modelData
                        }
                    }
                }
            }

            Rectangle {
                visible: block.kind === "code"
                width: parent.width
                height: visible ? code.height + 28 : 0
                radius: 14
                // The quaternary fill, lighter still.
                color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.06)

                Flickable {
                    x: 14
                    y: 14
                    width: parent.width - 28
                    height: code.height
                    contentWidth: code.width
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    MarkdownTextBlock {
                        id: code
                        objectName: "markdownCode"
                        verbatim: true
                        markdown: block.kind === "code" ? block.text : ""
                        font.family: "monospace"
                        font.pixelSize: Theme.calloutSize
                    }
                }
            }
        }
    }
}
