import QtQuick
import QtTest

// The Qt Quick tests' TestCase: a click waits until its target has its
// final geometry (laid out, no stack busy, no transition or animation
// moving it or an ancestor; support/AtRest.h says what is checked), so it
// lands where the target will be, not where a layout or a slide still
// leaves it for a frame.
TestCase {
    id: testCase

    // Waits until `item` is at rest; fails the test when it never is.
    function waitAtRest(item) {
        if (!item)
            return;
        let why = atRest.reason(item);
        // A bound on a hang: beside busy loops a frame can take long.
        for (let waited = 0; why !== "" && waited < 30000; waited += 10) {
            wait(10);
            why = atRest.reason(item);
        }
        if (why !== "")
            fail((item.objectName || String(item)) + " never came to rest: " + why);
    }

    // TestCase's click, once the target is at rest. Its press and release
    // are TestCase's own, which a click is made of; a press that starts a
    // drag or a hold, and a double click, call waitAtRest first (their own
    // forms cannot be wrapped: QML has no call to the base's function).
    function mouseClick(item, x, y, button, modifiers, delay) {
        testCase.waitAtRest(item);
        testCase.mousePress(item, x, y, button, modifiers, delay);
        testCase.mouseRelease(item, x, y, button, modifiers, delay);
    }
}
