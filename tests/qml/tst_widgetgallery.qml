import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// Each shared widget in its states, saved as screenshots for review. The
// checks are only that each renders at a sensible size.
Rectangle {
    id: root

    width: 900
    height: 860
    color: Theme.background

    Component {
        id: states
        Column {
            padding: 16
            spacing: 16

            Row {
                spacing: 16
                SymbolIcon { name: "house"; size: 24 }
                SymbolIcon { name: "magnifyingglass"; size: 24 }
                SymbolIcon { name: "heart.fill"; size: 24; color: Theme.accent }
                SymbolIcon { name: "play.fill"; size: 24 }
                SymbolIcon { name: "no.such.symbol"; size: 24 }
                ExplicitBadge {}
                NowPlayingIndicator { isPlaying: false }
                NowPlayingIndicator { isPlaying: true }
                EqualizerView { width: 40; height: 20; barCount: 5; isAnimating: false; color: Theme.accent }
                VolletIcon { size: 60 }
                FixedProgressView {}
                FixedProgressView { controlSize: WidgetMetrics.Large; scale_: 1.5 }
            }
            Row {
                spacing: 16
                Item {
                    width: 120; height: 60
                    CompatGlass { anchors.fill: parent; radius: 12 }
                    PlainLabel { anchors.centerIn: parent; text: "Material" }
                }
                Item {
                    width: 120; height: 60
                    CompatGlass { anchors.fill: parent; radius: 12; hasTint: true; tint: Theme.accent }
                    PlainLabel { anchors.centerIn: parent; text: "Tinted" }
                }
                CompatGlassProminentButton { text: "Try Again" }
                CarouselPagingButton { pointsLeft: true; emphasised: false; shelfLabel: "Albums" }
                CarouselPagingButton { pointsLeft: false; emphasised: true; shelfLabel: "Albums" }
                HoverUnderlineNavigationLink { text: "Some Artist" }
                ChipButtonStyle {
                    width: 70; height: 28
                    Rectangle { width: 70; height: 28; radius: 14; color: Theme.surfaceRaised
                        PlainLabel { anchors.centerIn: parent; text: "Songs" } }
                }
            }
            Row {
                spacing: 16
                ToastView { message: "Failed to switch account. Please try again."; isError: true; dismissible: true }
                ToastView { message: "A long message that goes on and on so that it must wrap onto a second line and then be cut after it"; dismissible: false }
            }
            Row {
                spacing: 16
                SkeletonCardView { cardWidth: 120; cardHeight: 120 }
                SkeletonView { width: 60; height: 60; shape: SkeletonShape.Circle }
                SkeletonView { width: 120; height: 30; shape: SkeletonShape.Capsule; reduceMotion: true }
                Rectangle {
                    width: 260; height: 160; color: Theme.surface
                    ErrorView { anchors.fill: parent; title: "Couldn't load charts"; message: "Check your connection and try again."; isRetryable: true; retryAction: function() {} }
                }
                Rectangle {
                    width: 200; height: 160; color: Theme.surface
                    LoadingView { anchors.fill: parent; message: "Loading charts..." }
                }
            }
            Row {
                spacing: 16
                // The top fade over content, and the content mask (shader
                // back ends only; plain content under the software one).
                Rectangle {
                    width: 200; height: 120; color: Theme.accent
                    TopFade { width: parent.width; height: 96 }
                }
                Rectangle {
                    width: 200; height: 120; color: Theme.accent
                    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                    layer.effect: TopFadeMask { fadeHeight: 96 }
                }
            }
            Rectangle {
                width: 860; height: 60; color: Theme.surface
                LoadMoreFooter { anchors.fill: parent; controller: LoadMoreController {} }
            }
        }
    }

    Component {
        id: shelfSection
        CarouselShelfSection {
            width: 860
            title: "New albums"
            rowHeight: 150
            model: 20
            delegate: Rectangle {
                required property int index
                width: 130; height: 130; radius: 8
                color: Qt.hsla(index / 20, 0.5, 0.4, 1)
                PlainLabel { anchors.centerIn: parent; text: "Album " + parent.index }
            }
        }
    }

    Component {
        id: homeLoading
        HomeLoadingView { width: 860; height: 600 }
    }

    Component {
        id: symbols
        Row {
            property alias known: known
            property alias unknown: unknown
            SymbolIcon { id: known; name: "house"; size: 24 }
            SymbolIcon { id: unknown; name: "no.such.symbol"; size: 24 }
        }
    }

    AtRestTestCase {
        name: "WidgetGallery"
        when: windowShown

        function save(item, name) {
            waitForRendering(item);
            const image = grabImage(item);
            image.save(storedSettings.artefactPath("gallery-" + name + ".png"));
            verify(image.width > 0 && image.height > 0);
        }

        // Every symbol draws from the one icon font the app adds: a glyph
        // of that font is one em wide, a fallback font's box is not.
        function test_symbolsDrawFromTheIconFont() {
            const row = createTemporaryObject(symbols, root, {});
            verify(IconMap.fontFamily !== "");
            compare(row.known.font.family, IconMap.fontFamily);
            verify(row.known.hasGlyph);
            compare(row.known.implicitWidth, 24);
            verify(!row.unknown.hasGlyph);
            compare(row.unknown.implicitWidth, 0);
        }

        function test_states() {
            const page = createTemporaryObject(states, root, {});
            wait(200);
            save(page, "states");
            verify(page.height > 300);
        }

        function test_shelf() {
            const section = createTemporaryObject(shelfSection, root, { y: 20 });
            wait(100);
            save(section, "shelf-start");
            section.shelf.page(CarouselShelfMetrics.Trailing);
            wait(600);
            save(section, "shelf-paged");
            verify(section.shelf.metrics.overflowLeading);
        }

        function test_homeLoading() {
            const view = createTemporaryObject(homeLoading, root, {});
            wait(800);
            save(view, "home-loading");
            verify(view.count === 4);
        }
    }
}
