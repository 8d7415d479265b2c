pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects
import Tamro
import Tamro.ViewModels

// The "Equalizer" tab: the switch and status, the preset, six band sliders
// over the response curve, and the preamp. Every control reads the model and
// hands each change back to it; the pane keeps nothing of its own.
ScrollView {
    id: root

    required property EqualizerPaneModel model

    objectName: "equalizerPane"
    contentWidth: availableWidth

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacing * 2

        SettingsSection {
            title: qsTr("Output")

            RowLayout {
                Layout.fillWidth: true

                PlainLabel {
                    text: qsTr("Enable Equalizer")
                    Layout.fillWidth: true
                }
                ToggleSwitch {
                    id: enableSwitch

                    objectName: "eqEnableSwitch"
                    checked: root.model.isEnabled
                    onToggled: {
                        root.model.isEnabled = enableSwitch.checked;
                        enableSwitch.checked = Qt.binding(() => root.model.isEnabled);
                    }
                    Accessible.name: qsTr("Enable Equalizer")
                    ToolTip.visible: enableSwitch.hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: qsTr("Processes Tamro's audio output through a 6-band equalizer.")
                }
            }

            // The status: icon, title and, when there is one, the subtitle.
            RowLayout {
                objectName: "eqStatusRow"
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 10

                SymbolIcon {
                    objectName: "eqStatusIcon"
                    name: root.model.statusIcon
                    size: Theme.title2Size
                    color: {
                        switch (root.model.statusTone) {
                        case EqualizerPaneModel.Warning:
                            return Theme.warning;
                        case EqualizerPaneModel.Failure:
                            return Theme.errorRed;
                        case EqualizerPaneModel.Success:
                            return Theme.successGreen;
                        case EqualizerPaneModel.Accent:
                            return Theme.accent;
                        default:
                            return Theme.textSecondary;
                        }
                    }
                }
                // Sized by the row, not by its text: the messages wrap.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 2

                    PlainLabel {
                        objectName: "eqStatusTitle"
                        text: root.model.statusTitle
                        font.pixelSize: Theme.subheadlineSize
                        font.weight: Font.Medium
                        Layout.fillWidth: true
                    }
                    PlainLabel {
                        objectName: "eqStatusSubtitle"
                        visible: text.length > 0
                        text: root.model.statusSubtitle
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        color: Theme.textSecondary
                        font.pixelSize: Theme.captionSize
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true

                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "eqResetButton"
                    text: qsTr("Reset")
                    enabled: root.model.isEnabled
                    onClicked: root.model.reset()
                }
            }
        }

        SettingsSection {
            title: qsTr("Bands")

            RowLayout {
                Layout.fillWidth: true

                PlainLabel {
                    text: qsTr("Preset")
                    Layout.fillWidth: true
                }
                ComboBox {
                    id: presetPicker

                    objectName: "eqPresetPicker"
                    enabled: root.model.isEnabled
                    model: root.model.availablePresets
                    currentIndex: root.model.presetIndex
                    delegate: ItemDelegate {
                        id: entry

                        required property int index
                        required property string modelData

                        objectName: "eqPresetEntry." + entry.index
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: entry.modelData
                        highlighted: presetPicker.highlightedIndex === entry.index
                        // Plain text: a button's own label would take the
                        // "&" of "R&B" as a mnemonic.
                        contentItem: PlainLabel {
                            text: entry.modelData
                            color: entry.highlighted ? entry.palette.highlightedText : entry.palette.text
                        }
                    }
                    onActivated: index => {
                        root.model.choosePreset(index);
                        presetPicker.currentIndex = Qt.binding(() => root.model.presetIndex);
                    }
                    Layout.preferredWidth: Theme.pickerWidth
                    Accessible.name: qsTr("Preset")
                }
            }

            // The curve with the band columns over it, their centres on its points.
            Item {
                id: bandsArea

                objectName: "eqCurveAndSliders"
                Layout.fillWidth: true
                Layout.preferredHeight: 220
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                enabled: root.model.isEnabled
                opacity: root.model.isEnabled ? 1.0 : 0.45

                Behavior on opacity {
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.InOutQuad
                    }
                }

                Item {
                    id: curve

                    // The software renderer has no shader effects: there
                    // the curve is stroked in the accent colour alone.
                    readonly property bool glows: GraphicsInfo.api !== GraphicsInfo.Software

                    objectName: "eqCurve"
                    anchors.fill: parent

                    Shape {
                        id: curveShape

                        anchors.fill: parent
                        visible: !curve.glows
                        layer.enabled: curve.glows

                        ShapePath {
                            strokeColor: curve.glows ? "white" : Theme.accent
                            strokeWidth: 2
                            fillColor: "transparent"
                            capStyle: ShapePath.RoundCap
                            joinStyle: ShapePath.RoundJoin
                            miterLimit: 10

                            PathSvg {
                                // Redrawn at once whenever the gains change.
                                path: root.model.bandGains.length >= 0
                                    ? root.model.curvePath(curveShape.width, curveShape.height) : ""
                            }
                        }
                    }
                    // The stroke's gradient, drawn with its shadow as one layer.
                    LinearGradient {
                        id: curveGradient

                        anchors.fill: parent
                        visible: false
                        source: curveShape
                        start: Qt.point(0, 0)
                        end: Qt.point(width, 0)
                        gradient: Gradient {
                            GradientStop {
                                position: 0
                                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.8)
                            }
                            GradientStop {
                                position: 1
                                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.4)
                            }
                        }
                    }
                    DropShadow {
                        anchors.fill: parent
                        visible: curve.glows
                        source: curveGradient
                        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
                        radius: 4
                        samples: 9
                        horizontalOffset: 0
                        verticalOffset: 1
                        transparentBorder: true
                    }
                }

                Row {
                    objectName: "eqBandColumns"
                    anchors.fill: parent

                    Repeater {
                        model: root.model.bandLabels

                        delegate: ColumnLayout {
                            id: band

                            required property int index
                            required property string modelData
                            readonly property real gain: root.model.bandGains[band.index] ?? 0

                            width: bandsArea.width / Math.max(1, root.model.bandLabels.length)
                            height: bandsArea.height
                            spacing: 6

                            PlainLabel {
                                objectName: "eqBandGain." + band.index
                                text: root.model.bandGainTexts[band.index] ?? ""
                                color: Theme.textSecondary
                                font.pixelSize: Theme.caption2Size
                                Layout.alignment: Qt.AlignHCenter
                            }
                            Slider {
                                id: bandSlider

                                objectName: "eqBandSlider." + band.index
                                orientation: Qt.Vertical
                                from: root.model.minimumGain
                                to: root.model.maximumGain
                                stepSize: 0.5
                                snapMode: Slider.SnapAlways
                                value: band.gain
                                onMoved: {
                                    root.model.setGain(band.index, bandSlider.value);
                                    bandSlider.value = Qt.binding(() => band.gain);
                                }
                                Layout.preferredHeight: 140
                                Layout.preferredWidth: 36
                                Layout.alignment: Qt.AlignHCenter
                                Accessible.name: band.modelData + " " + qsTr("Hz")
                            }
                            PlainLabel {
                                objectName: "eqBandLabel." + band.index
                                text: band.modelData
                                color: Theme.textSecondary
                                font.pixelSize: Theme.caption2Size
                                Layout.alignment: Qt.AlignHCenter
                            }
                            PlainLabel {
                                text: qsTr("Hz")
                                color: Theme.textTertiary
                                font.pixelSize: 9
                                Layout.alignment: Qt.AlignHCenter
                            }
                        }
                    }
                }
            }
        }

        SettingsSection {
            title: qsTr("Preamp")

            RowLayout {
                Layout.fillWidth: true

                PlainLabel {
                    text: qsTr("Preamp")
                    Layout.fillWidth: true
                }
                PlainLabel {
                    objectName: "eqPreampValue"
                    text: root.model.preampText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.captionSize
                    horizontalAlignment: Text.AlignRight
                    Layout.preferredWidth: 48
                }
            }
            Slider {
                id: preampSlider

                objectName: "eqPreampSlider"
                enabled: root.model.isEnabled
                from: root.model.minimumGain
                to: root.model.maximumGain
                stepSize: 0.5
                snapMode: Slider.SnapAlways
                value: root.model.preampDB
                onMoved: {
                    root.model.preampDB = preampSlider.value;
                    preampSlider.value = Qt.binding(() => root.model.preampDB);
                }
                Layout.fillWidth: true
                Accessible.name: qsTr("Preamp")
            }
        }
    }
}
