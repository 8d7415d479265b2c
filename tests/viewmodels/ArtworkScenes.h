#pragma once

// The QML scenes of the artwork views' tests (kept out of the test's
// source, whose braces inside strings moc does not follow).

// A 100 x 100 image with a black placeholder; the properties follow.
inline const char kSingleImageHead[] = R"(import QtQuick
import Tamro.ViewModels
CachedAsyncImage {
    width: 100; height: 100
    placeholder: Component { Rectangle { objectName: "placeholder"; color: "black" } }
)";

// 500 rows of 40-point artwork.
inline const char kScrolledList[] = R"(import QtQuick
import Tamro.ViewModels
ListView {
    model: 500
    cacheBuffer: 0
    delegate: CachedAsyncImage {
        required property int index
        width: 200; height: 40
        url: "https://i.example.com/" + index + ".png"
        targetSize: Qt.size(40, 40)
        reduceMotion: true
        placeholder: Component { Rectangle { objectName: "placeholder" } }
    }
})";

// A 48-point song thumbnail of video "v1"; its thumbnail URL follows.
inline const char kSongThumbnailHead[] = R"(import QtQuick
import Tamro
SongThumbnailView {
    size: 48
)";

// The accent background over the red artwork at 400 x 300; the scheme follows.
inline const char kAccentBackgroundHead[] = R"(import QtQuick
import Tamro
AccentBackground {
    width: 400; height: 300
    imageUrl: "https://i.example.com/red.png"
)";

// The ambient backdrop of video "v1" at 480 x 270 on the theme's window
// colour; its style follows.
inline const char kBackdropHead[] = R"(import QtQuick
import Tamro.ViewModels
AmbientVideoBackdrop {
    width: 480; height: 270
    videoId: "v1"
    windowColor: "#0f0f12"
)";

// A 100 x 100 image without a URL or a placeholder of its own.
inline const char kDefaultPlaceholderScene[] = R"(import QtQuick
import Tamro.ViewModels
CachedAsyncImage { width: 100; height: 100; targetSize: Qt.size(100, 100) }
)";
