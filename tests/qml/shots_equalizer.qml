import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// The Equalizer pane on the GL scene graph under a virtual X server, where
// the curve takes its gradient stroke and shadow: Bass Booster, and one band
// at +12 dB. Review artefacts in the build folder; the checks make sure the
// glowing curve is the one drawn.
Item {
    id: root

    width: 488
    height: 760

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Component {
        id: paneComponent

        EqualizerSettingsView {
            width: root.width
            height: root.height
            model: equalizerFixture.model
        }
    }

    AtRestTestCase {
        name: "EqualizerShots"
        when: windowShown

        function test_glowingCurve() {
            equalizerFixture.reset();
            const pane = createTemporaryObject(paneComponent, root);
            const model = equalizerFixture.model;
            model.isEnabled = true;
            model.choosePreset(model.availablePresets.indexOf("Bass Booster"));
            const curve = findChild(pane, "eqCurve");
            verify(curve.glows);
            tryCompare(findChild(pane, "eqCurveAndSliders"), "opacity", 1);
            waitForRendering(pane);
            grabImage(pane).save(storedSettings.artefactPath("equalizer-gl-bass-booster.png"));

            // The stroke shows at the flat end of the curve, with the columns aside.
            model.setGain(3, 12);
            findChild(pane, "eqBandColumns").visible = false;
            waitForRendering(pane);
            const image = grabImage(pane);
            const origin = curve.mapToItem(pane, 0, 0);
            const x = origin.x + 5.5 * curve.width / 6;
            let drawn = false;
            for (let dy = -2; dy <= 2; ++dy) {
                const colour = image.pixel(Math.round(x), Math.round(origin.y + curve.height / 2 + dy));
                drawn = drawn || colour.r - colour.g > 0.1;
            }
            verify(drawn);
            image.save(storedSettings.artefactPath("equalizer-gl-curve-only.png"));
            findChild(pane, "eqBandColumns").visible = true;
            waitForRendering(pane);
            grabImage(pane).save(storedSettings.artefactPath("equalizer-gl-peak.png"));
            equalizerFixture.reset();
        }
    }
}
