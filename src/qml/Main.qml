import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Tamro"
    width: 1200
    height: 780
    minimumWidth: 800
    minimumHeight: 560
    visible: true
    color: Theme.background
}
