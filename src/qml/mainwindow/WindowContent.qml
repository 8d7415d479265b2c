pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// What the main window holds under its menu bar. Made after the window's
// first frame, so the window shows without waiting for its pages.
Item {
    id: root

    required property AppViewModel app

    anchors.fill: parent

    AppShortcuts {
        app: root.app
        textInputFocused: root.app.textInputFocus.isFocused
    }

    PageRegistry {
        id: pages
    }

    MainWindow {
        anchors.fill: parent
        controller: root.app.mainWindow
        registry: pages
        sidebar: root.app.sidebar
        accountErrorToast: root.app.accountErrorToast
        keptFileToast: root.app.keptFileToast
    }

    // What the last update check found, when it has something to say.
    UpdateDialog {
        viewModel: root.app.commands?.updateDialog ?? null
    }

    // The shell's notice, at the top until closed.
    ToastView {
        objectName: "appNotice"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Theme.toastTop
        width: implicitWidth
        visible: root.app.notice !== ""
        message: root.app.notice
        dismissible: true
        onDismissRequested: root.app.dismissNotice()
    }
}
