import QtQuick
import QtQuick.Controls
import QtTest

// The tests' click waits for its target's final geometry: each scene puts
// three targets where a click made at once would reach another one, or
// none, and the click must reach the one it names.
Item {
    id: root

    width: 600
    height: 300

    component Target: Rectangle {
        required property string name
        required property var scene
        objectName: name
        width: 100
        height: 40
        color: "steelblue"
        MouseArea {
            anchors.fill: parent
            onClicked: parent.scene.clicks.push(parent.name)
        }
    }

    // A row laid out again on its next polish once its width comes (as a
    // page gets its width after it is made): until then its targets keep
    // the places their first layout gave them, at zero width, the last one
    // on top.
    Component {
        id: rowScene
        Item {
            id: scene
            property var clicks: []
            height: 300
            Row {
                spacing: 10
                Target { name: "a"; scene: scene; width: (scene.width - 20) / 3 }
                Target { name: "b"; scene: scene; width: (scene.width - 20) / 3 }
                Target { name: "c"; scene: scene; width: (scene.width - 20) / 3 }
            }
        }
    }

    // A stack's push slides the new page in, and its pop the page beneath
    // (the style's transitions, Animators), as the app's detail stack does.
    Component {
        id: stackScene
        StackView {
            id: scene
            property var clicks: []
            height: 300
            initialItem: Item {}
            function slideIn() {
                scene.push(stackPage, {scene: scene});
            }
        }
    }
    Component {
        id: popScene
        StackView {
            id: scene
            property var clicks: []
            height: 300
            Component.onCompleted: {
                scene.push(stackPage, {scene: scene}, StackView.Immediate);
                scene.push(blankPage, {}, StackView.Immediate);
            }
            function slideIn() {
                scene.pop();
            }
        }
    }
    Component {
        id: blankPage
        Item {}
    }
    Component {
        id: stackPage
        Item {
            id: page
            required property var scene
            Column {
                spacing: 10
                Target { name: "a"; scene: page.scene }
                Target { name: "b"; scene: page.scene }
                Target { name: "c"; scene: page.scene }
            }
        }
    }

    AtRestTestCase {
        name: "AtRest"
        when: windowShown

        function test_clickReachesItsTarget_data() {
            return [
                {tag: "row laid out again on its polish", scene: rowScene},
                {tag: "page pushed onto a stack", scene: stackScene},
                {tag: "page a pop shows", scene: popScene},
            ];
        }
        function test_clickReachesItsTarget(data) {
            const scene = createTemporaryObject(data.scene, root, {width: 0});
            verify(scene);
            // Laid out and drawn once as it was made, then moved.
            waitForRendering(root);
            scene.width = root.width;
            if (scene.slideIn)
                scene.slideIn();
            mouseClick(findChild(scene, "b"));
            compare(scene.clicks, ["b"]);
        }
    }
}
