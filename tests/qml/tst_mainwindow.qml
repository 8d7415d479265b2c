import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 1100
    height: 700

    Component {
        id: lyricsStub

        Rectangle {
            required property QtObject viewModel
            objectName: "lyricsStub"
            color: "red"
        }
    }

    Component {
        id: queueStub

        Rectangle {
            required property QtObject viewModel
            objectName: "queueStub"
            color: "blue"
        }
    }

    Component {
        id: window

        MainWindow {
            anchors.fill: parent
            controller: mainWindowFixture.controller
            registry: PageRegistry {
                components: ({ [PageKind.Lyrics]: lyricsStub, [PageKind.QueueSidePanel]: queueStub })
            }
        }
    }

    Component {
        id: appWindow

        Main {
            app: testApp
        }
    }

    Component {
        id: otherWindow

        Window {
            width: 200
            height: 100
            visible: true
        }
    }

    AtRestTestCase {
        name: "MainWindow"
        when: windowShown

        function init() {
            mainWindowFixture.reset();
        }

        function test_initializingThenSignedOutContent() {
            const view = createTemporaryObject(window, root);
            mainWindowFixture.setInitializing();
            tryVerify(() => findChild(view, "initializingSpinner") !== null);
            // Signed out: still waiting until the start-up clean-up is done.
            mainWindowFixture.reset();
            verify(findChild(view, "initializingSpinner") !== null);
            verify(findChild(view, "detailPage") === null);
            mainWindowFixture.finishStartupCleanup();
            tryVerify(() => findChild(view, "detailPage") !== null);
            tryVerify(() => findChild(view, "initializingSpinner") === null);
            const placeholder = findChild(view, "detailPlaceholder");
            compare(placeholder.text, "Select an item from the sidebar");
            verify(placeholder.visible);
            grabImage(view).save(storedSettings.artefactPath("mainwindow-signedout.png"));
        }

        // The account-error toast shows at the top of the window, and closes.
        function test_accountErrorToast() {
            const view = createTemporaryObject(window, root, { accountErrorToast: widgetsFixture.toast });
            widgetsFixture.recordAccountError("", true);
            const message = findChild(view, "toastMessage");
            verify(message);
            compare(message.text, "Failed to load accounts. Please try again.");
            tryVerify(() => message.visible && message.mapToItem(view, 0, 0).y >= 0);
            verify(message.mapToItem(view, 0, 0).y < view.height / 2);
            mouseClick(findChild(view, "toastClose"));
            tryVerify(() => !message.visible);
        }

        function test_detailStackFollowsThePath() {
            const view = createTemporaryObject(window, root);
            mainWindowFixture.showLikedMusic();
            const stack = findChild(view, "detailStack");
            verify(stack !== null);
            compare(stack.depth, 1);
            mainWindowFixture.pushArtist("UC1");
            mainWindowFixture.pushArtist("UC2");
            compare(stack.depth, 3);
            const second = stack.get(1);
            // Popping the top keeps the pages below it.
            mainWindowFixture.controller.detailPath.pop();
            tryCompare(stack, "busy", false);
            compare(stack.depth, 2);
            verify(stack.get(1) === second);
            mainWindowFixture.controller.detailPath.clear();
            tryCompare(stack, "busy", false);
            compare(stack.depth, 1);
        }

        function test_lyricsWinOverTheQueue() {
            const view = createTemporaryObject(window, root);
            mainWindowFixture.finishStartupCleanup();
            const panel = findChild(view, "rightPanel");
            verify(panel.page === null);
            mainWindowFixture.setPanels(false, true);
            tryVerify(() => panel.page?.objectName === "queueStub");
            mainWindowFixture.setPanels(true, true);
            tryVerify(() => panel.page?.objectName === "lyricsStub");
            // The queue page goes once the lyrics came.
            tryVerify(() => findChild(view, "queueStub") === null);
            // The panel sits at the trailing edge, clear of the toolbar.
            tryVerify(() => panel.opacity === 1);
            tryCompare(panel.anchors, "rightMargin", Theme.rightPanelTrailing);
            compare(Math.round(view.width - panel.mapToItem(view, panel.width, 0).x), Theme.rightPanelTrailing);
        }

        function test_collapsedSidebarReturnsWhenAWindowGetsFocus() {
            const view = createTemporaryObject(window, root);
            mainWindowFixture.finishStartupCleanup();
            const controller = mainWindowFixture.controller;
            controller.allColumnsVisible = false;
            tryVerify(() => !findChild(view, "sidebarSlot").parent.visible);
            const other = createTemporaryObject(otherWindow, root);
            other.requestActivate();
            tryVerify(() => controller.allColumnsVisible);
            verify(findChild(view, "sidebarSlot").parent.visible);
        }

        function test_windowMinimum() {
            const main = createTemporaryObject(appWindow, root);
            compare(main.minimumWidth, 980);
            compare(main.minimumHeight, 600);
            // A window that does not host the player has no host at all:
            // hosts are made and destroyed, never hidden, so no hidden
            // ancestor can stop the player page.
            verify(!main.app.mainWindow.hostsPlayer);
            compare(findChild(main.contentItem, "playerHost"), null);
            main.close();
        }
    }
}
