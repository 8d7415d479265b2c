import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 520
    height: 520

    Component {
        id: musicPane

        MusicSettingsPane {
            width: root.width
            height: root.height
            viewModel: musicSettings
        }
    }

    Component {
        id: generalPane

        GeneralSettingsPane {
            width: root.width
            height: root.height
            controller: generalSettings
        }
    }

    // A settings row on its card, in the window's palette.
    Component {
        id: toggleCard

        Rectangle {
            property alias row: row

            width: 300
            height: 44
            color: Theme.surface
            Component.onCompleted: Theme.applyPalette(palette)

            SettingsToggleRow {
                id: row

                anchors.fill: parent
                anchors.margins: 8
                label: "Automatically check for updates"
            }
        }
    }

    AtRestTestCase {
        name: "SettingsPanes"
        when: windowShown

        function init() {
            fixture.cacheBytes = 12300000;
            fixture.lastCheckSecondsAgo = -1;
            musicSettings.smartShuffleEnabled = true;
            musicSettings.commitInteger(MusicSettingsViewModel.SuggestEveryN, "3");
            musicSettings.commitInteger(MusicSettingsViewModel.Burst, "1");
            musicSettings.commitInteger(MusicSettingsViewModel.SuggestionsAhead, "20");
        }

        function field(pane, rowName) {
            return findChild(findChild(pane, rowName), "field");
        }

        function test_smartShuffleRowsFollowTheToggle() {
            const pane = createTemporaryObject(musicPane, root);
            const rows = ["suggestEveryRow", "burstRow", "aheadRow"].map(name => findChild(pane, name));
            musicSettings.smartShuffleEnabled = true;
            rows.forEach(row => verify(row.visible));
            compare(field(pane, "suggestEveryRow").text, "3");
            compare(field(pane, "aheadRow").text, "20");
            musicSettings.smartShuffleEnabled = false;
            rows.forEach(row => verify(!row.visible));
            musicSettings.smartShuffleEnabled = true;
        }

        function test_integerRowsCommitThroughTheStore_data() {
            return [
                { tag: "0 shows and stores 1", row: "suggestEveryRow", key: "settings.smartShuffleSuggestEveryN", typed: "0", shown: "1", stored: 1 },
                { tag: "250 shows and stores 100", row: "aheadRow", key: "settings.smartShuffleSuggestionsAhead", typed: "250", shown: "100", stored: 100 },
                { tag: "abc changes nothing", row: "burstRow", key: "settings.smartShuffleBurst", typed: "abc", shown: "2", stored: 2, before: "2" },
            ];
        }

        function test_integerRowsCommitThroughTheStore(data) {
            if (data.before)
                musicSettings.commitInteger(MusicSettingsViewModel.Burst, data.before);
            const pane = createTemporaryObject(musicPane, root);
            const input = field(pane, data.row);
            input.forceActiveFocus();
            input.text = data.typed;
            input.editingFinished();
            compare(input.text, data.shown);
            compare(storedSettings.stored(data.key), data.stored);
        }

        function test_pickersListEveryOptionInOrder() {
            const pane = createTemporaryObject(generalPane, root);
            const appearance = findChild(pane, "appearancePicker");
            compare(appearance.options.length, 3);
            compare(appearance.options[0], "Match System");
            compare(findChild(pane, "launchPagePicker").options.length, 8);
            const languages = findChild(pane, "languagePicker").options;
            compare(languages.length, 19);
            compare(languages[0], "System Default");
            compare(languages[18], "繁體中文");
        }

        function test_accountRowFollowsTheSignInState() {
            const pane = createTemporaryObject(generalPane, root);
            fixture.signedIn = false;
            storedSettings.notifyAccountChanged();
            compare(findChild(findChild(pane, "accountRow"), "detail").text, "Not signed in");
            verify(!findChild(findChild(pane, "accountRow"), "button").visible);
            fixture.signedIn = true;
            storedSettings.notifyAccountChanged();
            compare(findChild(findChild(pane, "accountRow"), "detail").text, "Signed in to YouTube");
            verify(findChild(findChild(pane, "accountRow"), "button").visible);
        }

        function test_failedSignOutShowsTheAlertUntilDismissed() {
            const pane = createTemporaryObject(generalPane, root);
            fixture.signedIn = true;
            fixture.signOutSucceeds = false;
            fixture.signOutCalls = 0;
            storedSettings.notifyAccountChanged();
            const alert = findChild(pane, "signOutFailure");
            mouseClick(findChild(findChild(pane, "accountRow"), "button"));
            tryVerify(() => alert.visible);
            mouseClick(findChild(alert, "okButton"));
            tryVerify(() => !alert.visible);
            mouseClick(findChild(findChild(pane, "accountRow"), "button"));
            tryVerify(() => alert.visible);
            mouseClick(findChild(alert, "retryButton"));
            tryCompare(fixture, "signOutCalls", 3);
            tryVerify(() => alert.visible);
            fixture.signOutSucceeds = true;
            mouseClick(findChild(alert, "retryButton"));
            tryCompare(fixture, "signOutCalls", 4);
            tryVerify(() => !alert.visible);
        }

        function test_clearingDisablesTheButtonUntilTheNewSize() {
            const pane = createTemporaryObject(generalPane, root);
            const size = findChild(findChild(pane, "cacheRow"), "detail");
            tryCompare(size, "text", "12.3 MB");
            const button = findChild(findChild(pane, "cacheRow"), "button");
            mouseClick(button);
            compare(button.text, "Clearing...");
            verify(!button.enabled);
            wait(50); // the clearing task starts from the event loop
            verify(!button.enabled);
            fixture.releaseClear();
            tryVerify(() => button.enabled);
            compare(button.text, "Clear Cache");
            verify(size.text !== "12.3 MB");
        }

        // Each time the pane comes back on screen the cache is measured
        // again; staying on screen measures nothing more.
        function test_cacheMeasuredEachTimeThePaneShows() {
            const calls = fixture.measureCalls + 1;
            const pane = createTemporaryObject(generalPane, root);
            const size = findChild(findChild(pane, "cacheRow"), "detail");
            tryCompare(fixture, "measureCalls", calls);
            tryCompare(size, "text", "12.3 MB");
            fixture.cacheBytes = 4500000;
            wait(20);
            compare(fixture.measureCalls, calls);
            pane.visible = false;
            wait(20);
            compare(fixture.measureCalls, calls);
            pane.visible = true;
            tryCompare(fixture, "measureCalls", calls + 1);
            tryCompare(size, "text", "4.5 MB");
        }

        // English counts in the singular too ("1 minute ago"), and the
        // count follows a switch to German and back at once.
        function test_lastCheckCountsInTheLanguage_data() {
            return [
                { tag: "one minute", seconds: 90, english: "Last checked: 1 minute ago",
                  german: "Zuletzt geprüft: vor 1 Minute" },
                { tag: "two minutes", seconds: 150, english: "Last checked: 2 minutes ago",
                  german: "Zuletzt geprüft: vor 2 Minuten" },
            ];
        }

        function test_lastCheckCountsInTheLanguage(data) {
            fixture.lastCheckSecondsAgo = data.seconds;
            const pane = createTemporaryObject(generalPane, root);
            const detail = findChild(findChild(pane, "updateRow"), "detail");
            const shown = [];
            for (const code of ["en", "de", "en"]) {
                storedSettings.setInAppLanguage(code);
                shown.push(detail.text);
            }
            storedSettings.setInAppLanguage("");
            compare(shown, [data.english, data.german, data.english]);
        }

        function test_withoutAnUpdaterNothingCanBeChecked() {
            const pane = createTemporaryObject(generalPane, root);
            compare(findChild(findChild(pane, "updateRow"), "detail").text, "Never checked");
            verify(!findChild(findChild(pane, "updateRow"), "button").enabled);
            compare(findChild(pane, "version").text, "1.4.0 (57)");
        }

        // Labels and the pickers' options alike; the stored choice stays.
        function test_germanRetranslatesLabelsAndOptions() {
            const pane = createTemporaryObject(musicPane, root);
            const picker = findChild(pane, "audioQualityPicker");
            compare(picker.label, "Playback Audio Quality");
            compare(picker.options, ["Auto", "Low", "Normal", "High"]);
            const chosen = picker.currentIndex;
            storedSettings.setInAppLanguage("de");
            // Read, then back to English before comparing: a failure leaves
            // the next tests in English.
            const german = { label: picker.label, options: Array.from(picker.options), index: picker.currentIndex };
            storedSettings.setInAppLanguage("");
            compare(german.label, "Audioqualität der Wiedergabe");
            compare(german.options, ["Automatisch", "Niedrig", "Normal", "Hoch"]);
            compare(german.index, chosen);
            compare(picker.label, "Playback Audio Quality");
            compare(picker.options[0], "Auto");
        }

        // Off or on, the switch stands out from its card on the dark
        // palette: its brightest drawn pixel is far from the card's colour.
        function test_switchReadsOnTheDarkPalette_data() {
            return [{ tag: "off", checked: false }, { tag: "on", checked: true }];
        }

        function test_switchReadsOnTheDarkPalette(data) {
            verify(Theme.dark, "the tests run on the dark palette");
            const card = createTemporaryObject(toggleCard, root);
            card.row.checked = data.checked;
            waitForRendering(card);
            wait(Theme.overlayDuration * 2);
            const image = grabImage(card);
            const control = findChild(card, "switchTrack");
            verify(control);
            const area = control.mapToItem(card, 0, 0, control.width, control.height);
            let farthest = 0;
            for (let x = Math.ceil(area.x); x < area.x + area.width; ++x) {
                for (let y = Math.ceil(area.y); y < area.y + area.height; ++y) {
                    const c = image.pixel(x, y);
                    farthest = Math.max(farthest, Math.abs(c.r - Theme.surface.r), Math.abs(c.g - Theme.surface.g),
                                        Math.abs(c.b - Theme.surface.b));
                }
            }
            verify(farthest >= 0.5, "the switch's farthest colour from its card: " + farthest.toFixed(2));
        }

        function test_screenshots() {
            const music = createTemporaryObject(musicPane, root);
            waitForRendering(music);
            grabImage(music).save(storedSettings.artefactPath("settings-music.png"));
            music.visible = false;
            const general = createTemporaryObject(generalPane, root);
            waitForRendering(general);
            grabImage(general).save(storedSettings.artefactPath("settings-general.png"));
        }
    }
}
