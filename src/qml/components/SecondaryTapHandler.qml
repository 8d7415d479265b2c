import QtQuick

// A secondary (right-button) click. The press is taken exclusively and kept
// (no other handler or item may take it over), so nothing under this item
// sees the same click: a page beneath a panel or popup opens no menu of its
// own.
TapHandler {
    acceptedButtons: Qt.RightButton
    gesturePolicy: TapHandler.WithinBounds
    grabPermissions: PointerHandler.CanTakeOverFromAnything
}
