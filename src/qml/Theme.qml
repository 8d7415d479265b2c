pragma Singleton
import QtQuick

// The app's dark theme: every colour and metric views use comes from here.
QtObject {
    readonly property color background: "#0f0f12"
    readonly property color surface: "#18181c"
    readonly property color textPrimary: "#f2f2f5"
    readonly property color textSecondary: "#a0a0aa"
    // The brand accent.
    readonly property color accent: "#ff0056"
    readonly property int spacing: 8
    readonly property int settingsWindowSize: 520
}
