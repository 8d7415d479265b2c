import QtQuick
import QtTest
import Tamro

// The glass material over what lies behind it, read back from the window as
// drawn: high-contrast text under a panel must not show through it, and on a
// scene graph that runs shaders the panel carries the colour of what it
// covers, following the panel as it moves. Run on the software scene graph
// and, under a virtual X server, on the GL one.
Item {
    id: scene

    width: 640
    height: 400

    // The layer the surfaces above it blur.
    readonly property Item glassBackdrop: page

    Rectangle {
        id: page

        anchors.fill: parent
        color: "white"

        // Left: lines of black text, as a list of durations and titles is.
        Column {
            id: lines
            x: 0
            width: 320
            clip: true
            Repeater {
                model: 22
                Text {
                    required property int index
                    width: 320
                    text: "3:00  4:20  Ask anything about music " + index
                    font.pixelSize: 14
                    color: "black"
                }
            }
        }
        // Right: a red field above a blue one.
        Rectangle { x: 320; y: 0; width: 320; height: 200; color: "#ff0000" }
        Rectangle { x: 320; y: 200; width: 320; height: 200; color: "#0000ff" }

        // A surface inside the very layer it would blur: it may not copy itself.
        CompatGlass {
            id: inner
            x: 20; y: 300; width: 120; height: 80; radius: 12
        }
    }

    CompatGlass {
        id: glass
        width: 200
        height: 120
        radius: 20
    }

    // A surface that comes and goes, as a panel does.
    Component {
        id: passingSurface
        CompatGlass { width: 200; height: 120; radius: 20 }
    }

    readonly property bool shaders: scene.GraphicsInfo.api !== GraphicsInfo.Software

    AtRestTestCase {
        name: "Glass"
        when: windowShown

        // The interior's colours, kept clear of the rounded corners and the edge.
        function interior(image: var, item: Item): var {
            const origin = item.mapToItem(scene, 0, 0);
            const colours = [];
            for (let y = origin.y + 24; y < origin.y + item.height - 24; y += 4) {
                for (let x = origin.x + 24; x < origin.x + item.width - 24; x += 4)
                    colours.push(image.pixel(Math.round(x), Math.round(y)));
            }
            return colours;
        }
        function spread(colours: var): real {
            let most = 0;
            for (const channel of ["r", "g", "b"]) {
                const values = colours.map(c => c[channel] * 255);
                most = Math.max(most, Math.max(...values) - Math.min(...values));
            }
            return most;
        }
        function mean(colours: var, channel: string): real {
            return colours.reduce((sum, c) => sum + c[channel] * 255, 0) / colours.length;
        }
        function distance(a: color, b: color): real {
            return 255 * Math.max(Math.abs(a.r - b.r), Math.abs(a.g - b.g), Math.abs(a.b - b.b));
        }

        function init() {
            failOnWarning(/.+/);
        }

        function test_textBeneathDoesNotShow_data() {
            return [
                { tag: "at rest", x: 40, y: 40 },
                { tag: "moved along the lines", x: 90, y: 170 },
            ];
        }
        function test_textBeneathDoesNotShow(data) {
            glass.x = data.x;
            glass.y = data.y;
            waitForRendering(scene);
            const colours = interior(grabImage(scene), glass);
            verify(spread(colours) <= 12, "the text shows through: channels spread " + spread(colours));
            if (!scene.shaders)
                verify(distance(colours[0], Theme.material) <= 2, "the fill is " + colours[0]);
        }

        // Red behind it, then blue: with shaders the panel takes on the
        // colour beneath as it moves; without them it is the opaque base.
        function test_followsWhatLiesBehind_data() {
            return [
                { tag: "over red", y: 40, warm: true },
                { tag: "over blue", y: 240, warm: false },
            ];
        }
        function test_followsWhatLiesBehind(data) {
            glass.x = 380;
            glass.y = data.y;
            waitForRendering(scene);
            const colours = interior(grabImage(scene), glass);
            const lean = mean(colours, "r") - mean(colours, "b");
            if (scene.shaders)
                verify(data.warm ? lean > 60 : lean < -60, "red less blue " + lean);
            else
                verify(distance(colours[0], Theme.material) <= 2 && spread(colours) <= 2, "the fill is " + colours[0]);
        }

        // A surface's view of the layer outlives it, to serve the next one:
        // a surface made after another went, or shown again after it hid,
        // over another colour, shows that colour and not the last one's.
        function test_laterSurfacesFollowWhatLiesBehind_data() {
            return [
                { tag: "made after one went", hides: false },
                { tag: "shown again after it hid", hides: true },
            ];
        }
        function test_laterSurfacesFollowWhatLiesBehind(data) {
            const first = createTemporaryObject(passingSurface, scene, { x: 380, y: 40 });
            waitForRendering(scene);
            let second = first;
            if (data.hides) {
                first.visible = false;
                waitForRendering(scene);
                first.y = 240;
                first.visible = true;
            } else {
                first.destroy();
                waitForRendering(scene);
                second = createTemporaryObject(passingSurface, scene, { x: 380, y: 240 });
            }
            waitForRendering(scene);
            if (!scene.shaders) {
                const colours = interior(grabImage(scene), second);
                verify(distance(colours[0], Theme.material) <= 2 && spread(colours) <= 2, "the fill is " + colours[0]);
                return;
            }
            // On a busy machine the lent view can take a frame or two to
            // fill (the base shows meanwhile); the last surface's red never.
            let lean = 0;
            let showedTheLast = false;
            let grabs = 0;
            const blue = () => {
                const colours = interior(grabImage(scene), second);
                lean = mean(colours, "r") - mean(colours, "b");
                showedTheLast = showedTheLast || lean > 60;
                ++grabs;
                return lean < -60;
            };
            for (let waited = 0; !blue() && waited < 5000; waited += 50)
                wait(50);
            verify(lean < -60, "red less blue " + lean + " after " + grabs + " grabs");
            verify(!showedTheLast, "it showed the last surface's colour");
        }

        function test_surfaceInsideItsLayerShowsTheBase() {
            waitForRendering(scene);
            const colours = interior(grabImage(scene), inner);
            verify(distance(colours[0], Theme.material) <= 2, "the fill is " + colours[0]);
            verify(spread(colours) <= 2);
        }
    }
}
