import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 640
    height: 480

    Component {
        id: errorViewComponent
        ErrorView {
            width: 400
            height: 300
            title: "Couldn't load"
            message: "Check your connection."
        }
    }
    Component {
        id: dragWindowComponent
        Window {
            width: 200
            height: 100
            visible: true
            property alias handle: handle
            WindowDragHandle {
                id: handle
                anchors.fill: parent
            }
        }
    }
    Component {
        id: feedComponent
        ListView {
            id: feed
            property alias controller: controller
            property QtObject failure: null
            width: 300
            height: 200
            model: 20
            delegate: Rectangle { required property int index; width: 300; height: 40; color: "#333" }
            LoadMoreController {
                id: controller
                autoLoad: true
                autoLoadTrigger: 20
            }
            footer: LoadMoreFooter {
                width: feed.width
                controller: feed.controller
                failure: feed.failure
                flickable: feed
            }
        }
    }
    Component {
        id: shapeComponent
        Rectangle {
            property alias shape: shape
            width: 120
            height: 40
            color: "black"
            SkeletonShape {
                id: shape
                anchors.fill: parent
                baseColor: "transparent"
                primaryColor: "white"
            }
        }
    }
    Component {
        id: equalizerComponent
        EqualizerView {
            width: 20
            height: 12
            isAnimating: true
            barCount: 3
            barWidth: 3
            spacing: 2
        }
    }
    Component {
        id: logoComponent
        VolletIcon {
            size: 100
        }
    }
    Component {
        id: anchorWindowComponent
        Window {
            x: 500
            y: 300
            width: 300
            height: 200
            visible: true
            property alias anchorItem: anchorItem
            property alias anchor: anchor
            Item {
                id: anchorItem
                x: 100
                y: 40
                width: 28
                height: 28
            }
            AirPlayPickerAnchor {
                id: anchor
                view: anchorItem
            }
        }
    }
    Component {
        id: shelfComponent
        CarouselShelf {
            id: shelf
            property int made: 0
            width: 600
            height: 120
            accessibilityLabel: "Albums"
            model: 200
            delegate: Rectangle {
                required property int index
                width: 100
                height: 100
                color: "#444"
                Component.onCompleted: shelf.made += 1
            }
        }
    }
    Component {
        id: pullComponent
        Item {
            id: page
            property alias list: list
            property alias area: area
            property alias controller: controller
            width: 300
            height: 300
            PullToRefreshController {
                id: controller
            }
            ListView {
                id: list
                anchors.fill: parent
                model: 3
                delegate: Rectangle { required property int index; width: 300; height: 30; color: "#333" }
            }
            PullToRefreshModifier {
                id: area
                anchors.fill: list
                flickable: list
                controller: controller
            }
        }
    }
    Component {
        id: focusComponent
        Column {
            property alias field: field
            property alias readOnlyEdit: readOnlyEdit
            property alias plain: plain
            TextField { id: field; width: 100 }
            TextEdit { id: readOnlyEdit; width: 100; height: 20; readOnly: true; text: "fixed" }
            Item { id: plain; width: 10; height: 10; focus: false; activeFocusOnTab: true }
        }
    }
    Component {
        id: cardComponent
        InteractiveCardStyle {
            width: 100
            height: 100
            Rectangle { width: 100; height: 100; color: "#555" }
        }
    }
    Component {
        id: rowComponent
        InteractiveRowStyle {
            width: 200
            height: 30
            Rectangle { width: 200; height: 30; color: "transparent" }
        }
    }
    Component {
        id: chipComponent
        ChipButtonStyle {
            width: 60
            height: 24
            Rectangle { width: 60; height: 24; radius: 12; color: "#555" }
        }
    }

    AtRestTestCase {
        name: "SharedWidgets"
        when: windowShown

        function cleanup() {
            widgetsFixture.setReduceMotion(false);
        }

        function test_errorViewRetryRules_data() {
            return [
                { tag: "retryable with action", retryable: true, action: true, shows: true },
                { tag: "retryable without action", retryable: true, action: false, shows: false },
                { tag: "action but not retryable", retryable: false, action: true, shows: false },
            ];
        }
        function test_errorViewRetryRules(data) {
            let retried = 0;
            const view = createTemporaryObject(errorViewComponent, root, {
                isRetryable: data.retryable,
                retryAction: data.action ? function() { retried += 1; } : null
            });
            const button = findChild(view, "retryButton");
            compare(button.visible, data.shows);
            if (data.shows) {
                mouseClick(button);
                compare(retried, 1);
            }
        }

        // The shimmer's 8 %, 18 % and 8 % stops over black, and the flat 10 %.
        function test_shimmerPixels_data() {
            return [
                { tag: "p = 0", phase: 0, reduce: false, edge: 20, centre: 20 },
                { tag: "p = 1/3", phase: 1 / 3, reduce: false, edge: 20, centre: 46 },
                { tag: "p = 2/3", phase: 2 / 3, reduce: false, edge: 20, centre: 20 },
                { tag: "reduce motion", phase: 1 / 3, reduce: true, edge: 26, centre: 26 },
            ];
        }
        function test_shimmerPixels(data) {
            const holder = createTemporaryObject(shapeComponent, root, {});
            holder.shape.phaseOverride = data.phase;
            holder.shape.reduceMotion = data.reduce;
            waitForRendering(holder);
            const image = grabImage(holder);
            image.save(storedSettings.artefactPath("shimmer-" + data.tag.replace(/[^a-z0-9]/g, "_") + ".png"));
            fuzzyCompare(image.red(60, 20), data.centre, 3);
            fuzzyCompare(image.red(2, 20), data.edge, 3);
            fuzzyCompare(image.red(117, 20), data.edge, 3);
        }

        // A shape is not painted while it or an item above it is fully
        // transparent; with no shimmer ticking (a fixed phase, reduce
        // motion) only the opacity's rise can bring its paint.
        function test_shimmerPaintedWhenItsOpacityRises_data() {
            return [
                { tag: "parent, fixed phase", parent: true, reduce: false, centre: 46 },
                { tag: "parent, reduce motion", parent: true, reduce: true, centre: 26 },
                { tag: "itself, fixed phase", parent: false, reduce: false, centre: 46 },
            ];
        }
        function test_shimmerPaintedWhenItsOpacityRises(data) {
            const holder = createTemporaryObject(shapeComponent, root, {});
            const faded = data.parent ? holder : holder.shape;
            faded.opacity = 0;
            holder.shape.phaseOverride = 1 / 3;
            holder.shape.reduceMotion = data.reduce;
            waitForRendering(holder);
            faded.opacity = 1;
            waitForRendering(holder);
            const image = grabImage(holder);
            fuzzyCompare(image.red(60, 20), data.centre, 3);
            fuzzyCompare(image.red(2, 20), data.reduce ? 26 : 20, 3);
        }

        function test_equalizerGeometryAndRebuilds() {
            const view = createTemporaryObject(equalizerComponent, root, {});
            const state = view.state_;
            tryCompare(state, "animationsRunning", true);
            const centres = [5, 10, 15];
            for (let i = 0; i < 3; ++i) {
                const bar = findChild(view, "bar" + i);
                compare(bar.x + bar.width / 2, centres[i]);
            }
            fuzzyCompare(state.peakHeight(0), 10.8, 1e-9);
            compare(state.peakHeight(1), 12);
            compare(state.peakHeight(2), 9);
            const built = state.rebuildCount;
            view.barCount = 3;
            view.color = "blue";
            view.barWidth = 4;
            compare(state.rebuildCount, built);
            view.height = 16;
            compare(state.rebuildCount, built + 1);
        }

        function test_equalizerOutsideAWindowStandsAtThirtyPercent() {
            const view = equalizerComponent.createObject(null, {});
            verify(!view.state_.animationsRunning);
            const bar = findChild(view, "bar1");
            fuzzyCompare(bar.visibleHeight, 0.3 * 12, 1e-9);
            view.destroy();
        }

        function test_logoAtHundred() {
            const logo = createTemporaryObject(logoComponent, root, {});
            compare(logo.width, 100);
            compare(logo.height, 65);
            const body = findChild(logo, "body");
            compare(body.radius, 12);
            const left = findChild(logo, "leftReel");
            compare(left.width, 22);
            fuzzyCompare(left.x + left.width / 2 - logo.width / 2, -22, 1e-9);
            fuzzyCompare(left.y + left.height / 2 - logo.height / 2, -5, 1e-9);
            const slot = findChild(logo, "slot");
            compare(slot.width, 50);
            compare(slot.height, 10);
            fuzzyCompare(slot.y + slot.height / 2 - logo.height / 2, 20, 1e-9);
        }

        function test_anchorPoint() {
            const window = createTemporaryObject(anchorWindowComponent, root, {});
            tryCompare(window, "visible", true);
            const point = window.anchor.screenPoint();
            compare(point.x, 614);
            compare(point.y, 354);
            const detached = Qt.createQmlObject("import Tamro.ViewModels; AirPlayPickerAnchor {}", root);
            compare(detached.screenPoint(), undefined);
            detached.destroy();
        }

        function test_shelfFlagsFlipOnlyAndCardsAreLazy() {
            const shelf = createTemporaryObject(shelfComponent, root, {});
            const flips = createTemporaryObject(signalSpyComponent, root,
                                                { target: shelf.metrics, signalName: "overflowChanged" });
            waitForRendering(shelf);
            verify(shelf.metrics.overflowTrailing);
            verify(!shelf.metrics.overflowLeading);
            verify(shelf.made < 40);
            const start = flips.count;
            for (let x = 0; x < 3000; x += 37)
                shelf.list.contentX = x + shelf.list.originX - shelf.list.leftMargin;
            compare(flips.count, start + 1);
            shelf.list.contentX = shelf.totalWidth - shelf.list.width + shelf.list.originX - shelf.list.leftMargin;
            compare(flips.count, start + 2);
            verify(!shelf.metrics.overflowTrailing);
            verify(shelf.made < 200);
        }

        function test_pullByDragAndByAccessibilityAction() {
            const page = createTemporaryObject(pullComponent, root, {});
            waitForRendering(page);
            waitAtRest(page.list);
            mousePress(page.list, 150, 20);
            for (let y = 30; y <= 240; y += 10)
                mouseMove(page.list, 150, y);
            verify(page.controller.phase === PullToRefreshController.Armed);
            mouseRelease(page.list, 150, 240);
            compare(page.controller.refreshCount, 1);
            tryCompare(page.controller, "phase", PullToRefreshController.Idle);
            compare(widgetsFixture.accessibleActions(page.area), ["Refresh"]);
            verify(widgetsFixture.doAccessibleAction(page.area, "Refresh"));
            compare(page.controller.refreshCount, 2);
        }

        // A page whose refresh was cancelled still ends the pull.
        function test_cancelledRefreshEndsThePull() {
            const page = createTemporaryObject(pullComponent, root, {});
            widgetsFixture.cancelRefreshes(page.controller);
            waitForRendering(page);
            waitAtRest(page.list);
            mousePress(page.list, 150, 20);
            for (let y = 30; y <= 240; y += 10)
                mouseMove(page.list, 150, y);
            mouseRelease(page.list, 150, 240);
            compare(page.controller.refreshCount, 1);
            tryCompare(page.controller, "phase", PullToRefreshController.Idle);
            verify(widgetsFixture.doAccessibleAction(page.area, "Refresh"));
            compare(page.controller.refreshCount, 2);
            tryCompare(page.controller, "phase", PullToRefreshController.Idle);
        }

        function test_textFocus() {
            const form = createTemporaryObject(focusComponent, root, {});
            const focus = widgetsFixture.focusState;
            root.Window.window.requestActivate();
            tryVerify(function() { return root.Window.active; });
            form.field.forceActiveFocus();
            tryCompare(focus, "isFocused", true);
            form.readOnlyEdit.forceActiveFocus();
            tryCompare(focus, "isFocused", false);
            form.field.forceActiveFocus();
            tryCompare(focus, "isFocused", true);
            form.plain.forceActiveFocus();
            tryCompare(focus, "isFocused", false);
        }

        function test_dragHandleDoubleClick_data() {
            return [
                { tag: "none", setting: "none", maximised: false },
                { tag: "toggle-maximize", setting: "toggle-maximize", maximised: true },
                { tag: "no schema", setting: "<none>", maximised: true },
            ];
        }
        function test_dragHandleDoubleClick(data) {
            const window = createTemporaryObject(dragWindowComponent, root, {});
            tryCompare(window, "visible", true);
            widgetsFixture.setDoubleClickSetting(data.setting);
            window.handle.performDoubleClick();
            tryCompare(window, "visibility", data.maximised ? Window.Maximized : Window.Windowed);
            if (data.maximised) {
                window.handle.performDoubleClick();
                tryCompare(window, "visibility", Window.Windowed);
            }
        }

        // The footer loads by itself only once it meets the visible area.
        function test_footerLoadsWhenScrolledIntoView() {
            const feed = createTemporaryObject(feedComponent, root, {});
            waitForRendering(feed);
            verify(!feed.controller.visible);
            compare(feed.controller.actionCount, 0);
            feed.positionViewAtEnd();
            tryCompare(feed.controller, "visible", true);
            tryCompare(feed.controller, "actionCount", 1);
            feed.positionViewAtBeginning();
            tryCompare(feed.controller, "visible", false);
            feed.positionViewAtEnd();
            tryCompare(feed.controller, "actionCount", 2);
        }

        // Whether a spinner under `item` turns: Fusion's rotation runs while
        // the indicator runs or is visible.
        function turning(item) {
            if (String(item).includes("BusyIndicator") && (item.running || item.visible))
                return true;
            for (let i = 0; i < item.children.length; ++i) {
                if (turning(item.children[i]))
                    return true;
            }
            return false;
        }

        // Below the view the footer keeps its loading form for the load that
        // follows once it is seen, but its spinner stands still; on screen
        // while a page loads, it turns.
        function test_footerSpinnerTurnsOnlyOnScreen() {
            const feed = createTemporaryObject(feedComponent, root, {});
            waitForRendering(feed);
            verify(!feed.controller.visible);
            verify(feed.controller.showsLoadingIndicator);
            verify(findChild(feed.footerItem, "loadingRow").visible);
            verify(!turning(feed.footerItem));
            feed.controller.isLoading = true;
            verify(!turning(feed.footerItem));
            feed.positionViewAtEnd();
            tryCompare(feed.controller, "visible", true);
            verify(turning(feed.footerItem));
            feed.positionViewAtBeginning();
            tryCompare(feed.controller, "visible", false);
            verify(!turning(feed.footerItem));
        }

        // A failed page shows in place of the button, under the spinner of a
        // load under way; "Try Again" retries; a page that arrives ends it.
        function test_footerShowsAFailedPageInPlaceOfItsButton() {
            failOnWarning(/Binding loop/);
            const failure = widgetsFixture.makeNextPageFailure();
            const feed = createTemporaryObject(feedComponent, root, { failure: failure });
            feed.positionViewAtEnd();
            tryCompare(feed.controller, "actionCount", 1);
            const footer = feed.footerItem;
            const button = findChild(footer, "loadMoreButton");
            const line = findChild(footer, "nextPageError");
            tryVerify(() => button.visible);
            verify(!line.visible);
            widgetsFixture.failPage(failure, "The service refused");
            feed.positionViewAtEnd();
            verify(line.visible);
            verify(!button.visible);
            compare(findChild(line, "nextPageError.title").text, "Couldn't load more");
            compare(findChild(line, "nextPageError.message").text, "The service refused");
            feed.controller.isLoading = true;
            verify(!line.visible);
            verify(findChild(footer, "loadingRow").visible);
            feed.controller.isLoading = false;
            verify(line.visible);
            feed.positionViewAtEnd();
            const retries = widgetsFixture.retries();
            mouseClick(findChild(line, "nextPageError.retry"));
            compare(widgetsFixture.retries(), retries + 1);
            widgetsFixture.pageArrived(failure);
            verify(!line.visible);
            verify(button.visible);
            // Gone while its failure shows on screen: no binding loop (the
            // warning fails the test) from a leaving footer seeing itself again.
            widgetsFixture.failPage(failure, "The service refused");
            feed.destroy();
            wait(50);
        }

        // "Try Again" only where asking again may help: a refused request
        // (4xx) or an answer the app cannot read comes back the same, and
        // its words do not ask for another try (in German too, as the
        // language changes while it shows).
        function test_footerOffersTryAgainOnlyForARetryableFailure_data() {
            return [
                { tag: "server error", status: 503, retries: true },
                { tag: "refused request", status: 404, retries: false },
                { tag: "status unknown", status: 0, retries: true },
                { tag: "unreadable answer", status: -1, retries: false,
                  english: "Unable to load more: the answer could not be read.",
                  german: "Weitere Inhalte können nicht geladen werden: Die Antwort ist nicht lesbar." },
            ];
        }
        function test_footerOffersTryAgainOnlyForARetryableFailure(data) {
            const failure = widgetsFixture.makeNextPageFailure();
            const feed = createTemporaryObject(feedComponent, root, { failure: failure });
            feed.positionViewAtEnd();
            tryCompare(feed.controller, "actionCount", 1);
            widgetsFixture.failPage(failure, "The service refused", data.status);
            feed.positionViewAtEnd();
            const line = findChild(feed.footerItem, "nextPageError");
            tryVerify(() => line.visible);
            const message = findChild(line, "nextPageError.message");
            compare(message.text.length > 0, true);
            compare(findChild(line, "nextPageError.retry").visible, data.retries);
            verify(!findChild(feed.footerItem, "loadMoreButton").visible);
            if (!data.retries)
                verify(!/try again/i.test(message.text), message.text);
            if (data.english) {
                compare(message.text, data.english);
                storedSettings.setInAppLanguage("de");
                compare(message.text, data.german);
                storedSettings.setInAppLanguage("");
                compare(message.text, data.english);
            }
        }

        function test_cardStates() {
            const plainCard = createTemporaryObject(cardComponent, root, { showShadow: false, hoverScale: 1.0 });
            mouseMove(plainCard, 50, 50);
            verify(!plainCard.isHovering);
            waitAtRest(plainCard);
            mousePress(plainCard, 50, 50);
            tryCompare(plainCard, "scale", 0.98);
            mouseRelease(plainCard, 50, 50);
            const card = createTemporaryObject(cardComponent, root, { x: 200, showShadow: true, hoverScale: 1.02 });
            mouseMove(card, 50, 50);
            tryCompare(card, "isHovering", true);
            tryCompare(card, "scale", 1.02);
            const shadow = findChild(card, "cardShadow");
            verify(shadow.color.a > 0.1);
            waitAtRest(card);
            mousePress(card, 50, 50);
            tryCompare(card, "scale", 0.98);
            verify(shadow.color.a > 0.1);
            mouseRelease(card, 50, 50);
        }

        // Overlapping cards: the one drawn on top takes the click alone.
        function test_overlappingCardsOneClick() {
            const under = createTemporaryObject(cardComponent, root, { x: 400 });
            const over = createTemporaryObject(cardComponent, root, { x: 450 });
            const underSpy = createTemporaryObject(signalSpyComponent, root, { target: under, signalName: "clicked" });
            const overSpy = createTemporaryObject(signalSpyComponent, root, { target: over, signalName: "clicked" });
            mouseClick(over, 20, 50);
            compare(overSpy.count, 1);
            compare(underSpy.count, 0);
        }

        function test_rowStates() {
            const forced = createTemporaryObject(rowComponent, root, { hoveredOverride: true });
            const forcedHighlight = findChild(forced, "rowHighlight");
            tryVerify(function() { return forcedHighlight.color.a > 0; });
            const row = createTemporaryObject(rowComponent, root, { y: 100 });
            const highlight = findChild(row, "rowHighlight");
            verify(highlight.color.a === 0);
            waitAtRest(row);
            mousePress(row, 10, 10);
            tryCompare(row, "opacity", 0.8);
            tryVerify(function() { return highlight.color.a > 0; });
            mouseRelease(row, 10, 10);
        }

        function test_chipStates() {
            const chip = createTemporaryObject(chipComponent, root, { y: 200 });
            mouseMove(chip, 30, 12);
            tryCompare(chip, "scale", 1.03);
            waitAtRest(chip);
            mousePress(chip, 30, 12);
            tryCompare(chip, "scale", 0.95);
            mouseRelease(chip, 30, 12);
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
