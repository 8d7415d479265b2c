pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Tamro

// Components declared in a file with bound components, handed to shared
// components that make them elsewhere.
Item {
    id: root

    width: 600
    height: 400

    Component {
        id: shelfWithHeader

        CarouselShelfSection {
            width: root.width
            title: "Plain title"
            header: Component {
                PlainLabel {
                    objectName: "customHeader"
                    text: "Custom header"
                }
            }
        }
    }

    TestCase {
        name: "BoundComponents"
        when: windowShown

        function test_shelfMakesAHeaderFromABoundFile() {
            const shelf = createTemporaryObject(shelfWithHeader, root);
            const header = findChild(shelf, "customHeader");
            verify(header);
            compare(header.width, shelf.width - 2 * shelf.contentInset);
            verify(header.height > 0);
        }
    }
}
