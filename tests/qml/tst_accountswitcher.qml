import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// The account switcher over its model on fakes: layout ids, dividers,
// loading and guest states, the actions and the sign-out alert.
Item {
    id: top

    width: 420
    height: 640

    Component {
        id: popoverComponent

        AccountSwitcherPopover {}
    }

    SignalSpy {
        id: dismissed
        signalName: "dismissRequested"
    }

    AtRestTestCase {
        name: "AccountSwitcher"
        when: windowShown

        property Item current: null

        function make(count, guest, photo) {
            // The previous panel goes before its model does.
            if (current) {
                current.destroy();
                wait(0);
            }
            accountsFixture.setUp(count, guest ?? false, photo ?? false);
            const popover = createTemporaryObject(popoverComponent, top, { model: accountsFixture.model, x: 20, y: 20 });
            verify(popover);
            current = popover;
            dismissed.clear();
            dismissed.target = popover;
            waitForRendering(popover);
            return popover;
        }

        function all(item, name, out) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (child.objectName === name)
                    out.push(child);
                all(child, name, out);
            }
            return out;
        }

        function row(popover, index) {
            const found = findChild(popover, "accountSwitcher.account." + index);
            verify(found, "row " + index);
            return found;
        }

        function cleanupTestCase() {
            if (current) {
                current.destroy();
                wait(0);
            }
            accountsFixture.tearDown();
        }

        function test_ids_data() {
            return [
                { tag: "header", id: "accountSwitcher.header" },
                { tag: "list", id: "accountSwitcher.accountsList" },
                { tag: "first row", id: "accountSwitcher.account.0" },
                { tag: "last row", id: "accountSwitcher.account.2" },
                { tag: "guest", id: "accountSwitcher.guestMode" },
                { tag: "sign out", id: "accountSwitcher.signOut" },
            ];
        }

        function test_ids(data) {
            const popover = make(3);
            compare(popover.objectName, "accountSwitcher");
            verify(findChild(popover, data.id), data.id);
            verify(!findChild(popover, "accountSwitcher.account.3"));
        }

        function test_dividersBetweenRowsOnly_data() {
            return [
                { tag: "one account", count: 1, dividers: 0 },
                { tag: "three accounts", count: 3, dividers: 2 },
            ];
        }

        function test_dividersBetweenRowsOnly(data) {
            const popover = make(data.count);
            const rows = [];
            for (let i = 0; i < data.count; ++i)
                rows.push(row(popover, i));
            const shown = all(popover, "accountSwitcher.divider", []).filter(d => d.visible);
            compare(shown.length, data.dividers);
            // Each divider sits below a row that is not the last.
            for (const divider of shown)
                verify(divider.mapToItem(popover, 0, 0).y < rows[data.count - 1].mapToItem(popover, 0, 0).y);
        }

        function test_loadingDisablesRowsOnly() {
            const popover = make(3);
            const progress = findChild(popover, "accountSwitcher.progress");
            verify(!progress.visible);
            accountsFixture.beginLoading();
            tryCompare(popover.model, "isLoading", true);
            verify(progress.visible);
            for (let i = 0; i < 3; ++i)
                verify(!row(popover, i).enabled, "row " + i);
            verify(findChild(popover, "accountSwitcher.guestMode").enabled);
            verify(findChild(popover, "accountSwitcher.signOut").enabled);
            // A click on a disabled row starts nothing.
            mouseClick(row(popover, 1));
            wait(20);
            compare(dismissed.count, 0);
            accountsFixture.endLoading();
            tryCompare(popover.model, "isLoading", false);
            verify(row(popover, 1).enabled);
            verify(!progress.visible);
        }

        function test_guestModeSelectsNoAccount() {
            const popover = make(3);
            const guest = findChild(popover, "accountSwitcher.guestMode");
            const guestCheck = findChild(popover, "accountSwitcher.guestMode.checkmark");
            verify(row(popover, 0).isSelected);
            verify(!guestCheck.visible);
            verify(!guest.Accessible.selected);
            // Turned on while open: the current account loses its mark.
            accountsFixture.setGuestMode(true);
            for (let i = 0; i < 3; ++i)
                verify(!row(popover, i).isSelected, "row " + i);
            verify(!findChild(row(popover, 0), "checkmark").visible);
            verify(guestCheck.visible);
            verify(guest.Accessible.selected);
            // Opened in guest mode.
            const again = make(3, true);
            for (let i = 0; i < 3; ++i)
                verify(!row(again, i).isSelected, "row " + i);
        }

        function test_actionsDismissOnSuccessOnly_data() {
            return [
                { tag: "switch", refused: false, dismisses: 1 },
                { tag: "refused switch", refused: true, dismisses: 0 },
            ];
        }

        function test_actionsDismissOnSuccessOnly(data) {
            const popover = make(3);
            if (data.refused)
                accountsFixture.refuseSwitches();
            mouseClick(row(popover, 2));
            if (data.dismisses)
                tryCompare(dismissed, "count", 1);
            wait(50);
            compare(dismissed.count, data.dismisses);
            // A failed switch leaves the rows usable.
            compare(popover.model.isLoading, false);
            verify(row(popover, 1).enabled);
        }

        function test_guestRowDismissesEvenInGuestMode() {
            const popover = make(2, true);
            mouseClick(findChild(popover, "accountSwitcher.guestMode"));
            tryCompare(dismissed, "count", 1);
            compare(accountsFixture.guestCalls, 1);
        }

        function test_doubleClickSignsOutOnce() {
            const popover = make(2);
            const button = findChild(popover, "accountSwitcher.signOut");
            accountsFixture.holdSignOut();
            mouseClick(button);
            mouseClick(button);
            verify(!button.enabled);
            tryCompare(accountsFixture, "signOutCalls", 1);
            wait(50);
            compare(accountsFixture.signOutCalls, 1);
            accountsFixture.releaseSignOut();
            tryCompare(dismissed, "count", 1);
            verify(button.enabled);
            compare(accountsFixture.signOutCalls, 1);
        }

        function test_incompleteSignOutAlert_data() {
            return [
                { tag: "retry", button: "accountSwitcher.signOutAlert.retry", calls: 2, dismisses: 1 },
                { tag: "ok", button: "accountSwitcher.signOutAlert.ok", calls: 1, dismisses: 0 },
            ];
        }

        function test_incompleteSignOutAlert(data) {
            const popover = make(2);
            const alert = findChild(popover, "accountSwitcher.signOutAlert");
            verify(alert instanceof Dialog);
            accountsFixture.queueSignOutResults([false, true]);
            mouseClick(findChild(popover, "accountSwitcher.signOut"));
            tryCompare(alert, "opened", true);
            compare(alert.title, "Sign Out Incomplete");
            compare(dismissed.count, 0);
            const button = findChild(alert.footer, data.button);
            verify(button);
            mouseClick(button);
            tryCompare(alert, "visible", false);
            if (data.dismisses)
                tryCompare(dismissed, "count", 1);
            wait(50);
            compare(accountsFixture.signOutCalls, data.calls);
            compare(dismissed.count, data.dismisses);
            compare(popover.model.signOutFailurePresented, false);
            verify(!alert.visible);
        }

        function test_rowLabels_data() {
            return [
                { tag: "brand, selected", row: 0, label: "Ann, @ann, Brand account, currently selected" },
                { tag: "personal", row: 1, label: "Bee, @bee, Personal account" },
                { tag: "no handle", row: 2, label: "Cal, Brand account" },
            ];
        }

        function test_rowLabels(data) {
            const popover = make(3);
            const target = row(popover, data.row);
            compare(target.Accessible.name, data.label);
            compare(target.Accessible.role, Accessible.Button);
            compare(target.Accessible.description, "Double-tap to switch to this account");
            compare(target.Accessible.selected, data.row === 0);
            compare(findChild(target, "accountHandle").visible, data.row !== 2);
        }

        function test_photoLoadsOnlyWhenPresent_data() {
            return [
                { tag: "no photo", photo: false, loads: 0 },
                { tag: "photo", photo: true, loads: 1 },
            ];
        }

        function test_photoLoadsOnlyWhenPresent(data) {
            const popover = make(3, false, data.photo);
            if (data.loads)
                tryCompare(accountsFixture, "imageLoads", data.loads);
            wait(50);
            compare(accountsFixture.imageLoads, data.loads);
            // A row without a photo shows its disc and asks for nothing.
            compare(findChild(row(popover, 0), "avatar").url.toString() !== "", data.photo);
            compare(findChild(row(popover, 1), "avatar").url.toString(), "");
        }

        // Its own texts come from the catalogue under the file's name.
        function test_germanTexts() {
            storedSettings.setInAppLanguage("de");
            const popover = make(2);
            const texts = [];
            const collect = item => {
                if (item.text !== undefined && item.visible)
                    texts.push(item.text);
                for (let i = 0; i < item.children.length; ++i)
                    collect(item.children[i]);
            };
            collect(popover);
            storedSettings.setInAppLanguage("");
            for (const text of ["Konto wechseln", "Persönlich", "Gastmodus", "Ohne Personalisierung stöbern", "Abmelden"])
                verify(texts.indexOf(text) >= 0, text + " in " + texts.join(" | "));
        }

        function test_hover() {
            const popover = make(3);
            const target = row(popover, 1);
            const background = findChild(target, "rowBackground");
            compare(background.color.a, 0);
            mouseMove(target, 20, 10);
            tryCompare(target, "hovered", true);
            tryVerify(() => Math.abs(background.color.a - 0.05) < 0.01);
            const signOut = findChild(popover, "accountSwitcher.signOut");
            const label = findChild(popover, "accountSwitcher.signOut.label");
            mouseMove(signOut, 20, 10);
            tryVerify(() => Qt.colorEqual(label.color, Theme.signOutRed));
            tryVerify(() => Math.abs(background.color.a) < 0.01);
        }

        // Review artefacts: three accounts, guest mode, a hovered row.
        function test_screenshots() {
            let popover = make(3);
            grabImage(popover).save(storedSettings.artefactPath("accountswitcher-3accounts.png"));
            popover = make(3, true);
            grabImage(popover).save(storedSettings.artefactPath("accountswitcher-guest.png"));
            popover = make(3);
            mouseMove(row(popover, 1), 30, 10);
            tryCompare(row(popover, 1), "hovered", true);
            wait(200);
            grabImage(popover).save(storedSettings.artefactPath("accountswitcher-hover.png"));
            verify(popover.width >= 288);
        }
    }
}
