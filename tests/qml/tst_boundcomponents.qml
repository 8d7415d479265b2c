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

    Component {
        id: thumbnail

        SongThumbnailView {
            videoId: ""
            size: 40
        }
    }

    AtRestTestCase {
        name: "BoundComponents"
        when: windowShown

        function test_shelfMakesAHeaderFromABoundFile() {
            const shelf = createTemporaryObject(shelfWithHeader, root);
            const header = findChild(shelf, "customHeader");
            verify(header);
            compare(header.width, shelf.width - 2 * shelf.contentInset);
            verify(header.height > 0);
        }

        // The artwork's placeholder, a component of a bound file made by the
        // image item in C++.
        function test_thumbnailPlaceholderIsMade() {
            const view = createTemporaryObject(thumbnail, root);
            const artwork = findChild(view, "artwork");
            verify(artwork);
            tryVerify(() => artwork.children.length === 1);
            compare(artwork.children[0].color, Theme.surfaceRaised);
        }
    }
}
