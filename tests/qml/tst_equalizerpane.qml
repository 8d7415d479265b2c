import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    // Tall enough that nothing scrolls out of the grabs.
    width: 488
    height: 760

    Component {
        id: paneComponent

        EqualizerSettingsView {
            width: root.width
            height: root.height
            model: equalizerFixture.model
        }
    }

    AtRestTestCase {
        name: "EqualizerPane"
        when: windowShown

        function init() {
            equalizerFixture.reset();
        }

        function makePane() {
            const pane = createTemporaryObject(paneComponent, root);
            waitForRendering(pane);
            return pane;
        }

        function band(pane, part, index) {
            return findChild(pane, "eqBand" + part + "." + index);
        }

        // The grab is of the whole pane; x and y are in the curve's frame.
        property point curveOrigin

        function colourAt(image, x, y) {
            return image.pixel(Math.round(curveOrigin.x + x), Math.round(curveOrigin.y + y));
        }

        // Some stroke pixel within a pixel of (x, y): the accent's red over
        // the grey section behind it.
        function drawnNear(image, x, y) {
            for (let dy = -1; dy <= 1; ++dy) {
                const colour = colourAt(image, x, y + dy);
                if (colour.r - colour.g > 0.15)
                    return true;
            }
            return false;
        }

        function test_offIsInert() {
            const pane = makePane();
            const enable = findChild(pane, "eqEnableSwitch");
            verify(enable.enabled);
            verify(!enable.checked);
            verify(!findChild(pane, "eqResetButton").enabled);
            verify(!findChild(pane, "eqPresetPicker").enabled);
            verify(!findChild(pane, "eqPreampSlider").enabled);
            for (let i = 0; i < 6; ++i)
                verify(!band(pane, "Slider", i).enabled);
            tryCompare(findChild(pane, "eqCurveAndSliders"), "opacity", 0.45);
            compare(findChild(pane, "eqStatusTitle").text, "Off");
            compare(findChild(pane, "eqStatusIcon").text, IconMap.glyph("power.circle"));
            verify(!findChild(pane, "eqStatusSubtitle").visible);
            compare([0, 1, 2, 3, 4, 5].map(i => band(pane, "Label", i).text),
                    ["60", "150", "400", "1K", "2.4K", "15K"]);

            // A press on an inert slider changes nothing.
            const slider = band(pane, "Slider", 2);
            mouseClick(slider, slider.width / 2, 4);
            compare(equalizerFixture.model.bandGains[2], 0);

            // The switch itself works.
            mouseClick(enable);
            verify(equalizerFixture.model.isEnabled);
            verify(enable.checked);
            verify(slider.enabled);
            verify(findChild(pane, "eqResetButton").enabled);
            tryCompare(findChild(pane, "eqCurveAndSliders"), "opacity", 1);
            compare(findChild(pane, "eqStatusTitle").text, "Active");
        }

        function test_bandMoveShowsCustomEntry() {
            const pane = makePane();
            const model = equalizerFixture.model;
            model.isEnabled = true;
            const picker = findChild(pane, "eqPresetPicker");
            picker.activated(model.availablePresets.indexOf("Bass Booster"));
            model.preampDB = -1.5;
            compare(picker.currentText, "Bass Booster");
            compare(picker.count, 22);
            // "R&B" is shown as written, not as a mnemonic on B.
            picker.popup.open();
            const rnb = findChild(picker.popup.contentItem, "eqPresetEntry." + model.availablePresets.indexOf("R&B"));
            verify(rnb);
            compare(rnb.contentItem.text, "R&B");
            compare(rnb.contentItem.textFormat, Text.PlainText);
            picker.popup.close();
            tryCompare(picker.popup, "visible", false);

            // A press at the top of the 1 kHz slider takes it to +12 dB.
            const slider = band(pane, "Slider", 3);
            waitAtRest(slider);
            mousePress(slider, slider.width / 2, 1);
            mouseRelease(slider, slider.width / 2, 1);
            compare(model.bandGains[3], 12);
            compare(band(pane, "Gain", 3).text, "+12.0 dB");
            compare(equalizerFixture.presetRawValue(), "custom");
            compare(picker.count, 23);
            compare(picker.currentIndex, 22);
            compare(picker.currentText, "Custom");

            // A named preset replaces all six gains and keeps the preamp.
            picker.activated(model.availablePresets.indexOf("Rock"));
            compare(model.bandGains, [4, 3, -1, -1, 2, 4]);
            compare(slider.value, -1);
            compare(findChild(pane, "eqPreampValue").text, "-1.5 dB");
            compare(picker.count, 22);
            compare(picker.currentText, "Rock");
            verify(model.isEnabled);
        }

        function test_resetKeepsTheSwitchOn() {
            const pane = makePane();
            const model = equalizerFixture.model;
            model.isEnabled = true;
            model.choosePreset(model.availablePresets.indexOf("Loudness"));
            model.preampDB = 4;
            mouseClick(findChild(pane, "eqResetButton"));
            verify(findChild(pane, "eqEnableSwitch").checked);
            compare(findChild(pane, "eqPresetPicker").currentText, "Flat");
            compare(findChild(pane, "eqPreampValue").text, "0.0 dB");
            compare(findChild(pane, "eqPreampSlider").value, 0);
            for (let i = 0; i < 6; ++i) {
                compare(band(pane, "Gain", i).text, "0.0 dB");
                compare(band(pane, "Slider", i).value, 0);
            }
        }

        function test_statusRows_data() {
            return [
                { tag: "standby", result: "noAudioSource", title: "Waiting for playback",
                  subtitle: "The equalizer activates as soon as you press play.", icon: "pause.circle",
                  colour: Theme.accent },
                { tag: "active", result: "", title: "Active",
                  subtitle: "Equalizer is processing Tamro's audio output.", icon: "checkmark.circle.fill",
                  colour: Theme.successGreen },
                { tag: "error", result: "unsupportedOS", title: "Engine error",
                  subtitle: "The equalizer requires PipeWire with pipewire-pulse.",
                  icon: "exclamationmark.triangle.fill", colour: Theme.errorRed },
                { tag: "permission", result: "permissionDenied", title: "Can't capture Tamro's audio",
                  subtitle: "", icon: "lock.shield", colour: Theme.warning },
            ];
        }

        function test_statusRows(data) {
            const pane = makePane();
            equalizerFixture.setStartResult(data.result);
            equalizerFixture.model.isEnabled = true;
            compare(findChild(pane, "eqStatusTitle").text, data.title);
            const subtitle = findChild(pane, "eqStatusSubtitle");
            verify(subtitle.visible);
            if (data.subtitle.length > 0)
                compare(subtitle.text, data.subtitle);
            else
                compare(subtitle.text, equalizerFixture.model.statusSubtitle);
            verify(subtitle.text.length > 0);
            const icon = findChild(pane, "eqStatusIcon");
            compare(icon.text, IconMap.glyph(data.icon));
            verify(Qt.colorEqual(icon.color, data.colour));
            // The long messages wrap inside the row.
            const row = findChild(pane, "eqStatusRow");
            waitForRendering(pane);
            const right = subtitle.mapToItem(row, subtitle.width, 0).x;
            verify(right <= row.width + 1, right + " > " + row.width);
            verify(subtitle.implicitWidth <= row.width || subtitle.lineCount > 1);
            if (data.tag === "error" || data.tag === "permission")
                grabImage(pane).save(storedSettings.artefactPath("equalizer-status-" + data.tag + ".png"));
        }

        function test_germanTexts() {
            storedSettings.setInAppLanguage("de");
            const pane = makePane();
            const texts = [];
            const collect = item => {
                if (item.text !== undefined && item.visible)
                    texts.push(item.text);
                for (let i = 0; i < item.children.length; ++i)
                    collect(item.children[i]);
            };
            collect(pane.contentItem);
            storedSettings.setInAppLanguage("");
            for (const text of ["Ausgabe", "Equalizer aktivieren", "Zurücksetzen", "Bänder", "Voreinstellung",
                                "Vorverstärkung", "Aus"])
                verify(texts.indexOf(text) >= 0, text + " in " + texts.join(" | "));
        }

        // The band labels and gains are numbers in the language's own form,
        // and follow a change of language while shown.
        function test_numbersFollowTheLanguage_data() {
            return [
                { tag: "English", code: "", band: "2.4K", gain: "0.0 dB" },
                { tag: "German", code: "de", band: "2,4k", gain: "0,0 dB" },
            ];
        }
        function test_numbersFollowTheLanguage(data) {
            const pane = makePane();
            storedSettings.setInAppLanguage(data.code);
            tryCompare(findChild(pane, "eqBandLabel.4"), "text", data.band);
            compare(findChild(pane, "eqBandGain.0").text, data.gain);
            compare(findChild(pane, "eqPreampValue").text, data.gain);
            storedSettings.setInAppLanguage("");
            tryCompare(findChild(pane, "eqBandLabel.4"), "text", "2.4K");
            compare(findChild(pane, "eqPreampValue").text, "0.0 dB");
        }

        function test_curvePixels() {
            const pane = makePane();
            const model = equalizerFixture.model;
            model.isEnabled = true;
            const curve = findChild(pane, "eqCurve");
            const w = curve.width, h = curve.height;
            const centre = i => (i + 0.5) * w / 6;
            // The grab is of the window: the columns over the curve step aside.
            findChild(pane, "eqBandColumns").visible = false;
            waitForRendering(pane);
            curveOrigin = curve.mapToItem(pane, 0, 0);
            let image = grabImage(pane);
            for (let i = 0; i < 6; ++i)
                verify(drawnNear(image, centre(i), h / 2), "flat at band " + i);
            verify(!drawnNear(image, centre(3), h / 4));
            // Not extended beyond the first and last band centres.
            verify(!drawnNear(image, 2, h / 2));
            verify(!drawnNear(image, w - 3, h / 2));

            model.setGain(3, 12);
            waitForRendering(pane);
            image = grabImage(pane);
            verify(drawnNear(image, centre(3), h / 2 - 0.425 * h), "peak of +12 dB");
            verify(!drawnNear(image, centre(3), h / 2));
            verify(drawnNear(image, centre(0), h / 2));
            findChild(pane, "eqBandColumns").visible = true;
            waitForRendering(pane);
            grabImage(pane).save(storedSettings.artefactPath("equalizer-peak.png"));
        }
    }
}
