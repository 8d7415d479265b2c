import QtQuick

// A primary click on a control drawn without a button: the press is taken
// exclusively, as a button takes it, so nothing under the control sees the
// same click. A plain TapHandler grabs passively and marks the press taken,
// which skips the panel's own input catcher beneath it and hands the press
// on to the handlers of the page under the panel (a row there played).
// Taps like a button: released inside, even after leaving. A drag handler
// beside it may still take the press over.
TapHandler {
    acceptedButtons: Qt.LeftButton
    gesturePolicy: TapHandler.ReleaseWithinBounds
}
