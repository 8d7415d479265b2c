#pragma once

// The QML scenes of the feed views' tests (kept out of the test's source,
// whose braces inside strings moc does not follow).

// A page of three shelves over `testShelf`, each routing its wheel to the page.
inline const char kShelfPage[] = R"(import QtQuick
import Tamro
ListView {
    objectName: "page"
    width: 800; height: 500
    model: 3
    spacing: 32
    delegate: ItemShelf {
        required property int index
        width: ListView.view.width
        title: "Shelf " + index
        shelf: testShelf
        pageFlickable: ListView.view
    }
})";

// One card; its candidates and id are set by the test.
inline const char kCard[] = R"(import QtQuick
import Tamro
FeedItemCard {
    title: "Card"
    reduceMotion: true
})";
