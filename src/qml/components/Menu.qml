import QtQuick
import QtQuick.Controls as C
import Tamro.ViewModels

// The application's menu: a Controls menu that tells MenuTracker when it
// opens and closes, so that views holding themselves shown while a menu is
// open (the controls over the inline video) hear of it, its action rows the
// app's (MenuItem.qml). Files importing Tamro after QtQuick.Controls get
// this one for "Menu".
C.Menu {
    id: root

    delegate: MenuItem {}

    property bool _reportedOpen: false

    function _report(open: bool): void {
        if (open === root._reportedOpen)
            return
        root._reportedOpen = open
        if (open)
            MenuTracker.menuOpened()
        else
            MenuTracker.menuClosed()
    }

    onAboutToShow: root._report(true)
    onAboutToHide: root._report(false)
    Component.onDestruction: root._report(false)
}
