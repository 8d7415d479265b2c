import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 300
    height: 200

    Component {
        id: rowComponent
        // A host row: the control follows the row's hover.
        HoverObservingRow {
            id: row
            property alias button: button
            required property LikeButtonModel likeModel
            x: 20
            y: 20
            Binding {
                target: row.likeModel
                property: "isRowHovered"
                value: row.isHovered
            }
            Rectangle {
                width: 200
                height: 40
                color: "transparent"
                LikeButton {
                    id: button
                    x: 170
                    y: 9
                    viewModel: row.likeModel
                }
            }
        }
    }

    AtRestTestCase {
        name: "LikeButton"
        when: windowShown

        function init() {
            likeFixture.reset();
        }

        function control(button) {
            return findChild(button, "likeControl");
        }

        // Opacity reached after the 0.12 s fade.
        function settled(item, value) {
            tryCompare(item, "opacity", value, 1000);
        }

        function test_hiddenUntilHoveredUnlessLiked() {
            const row = createTemporaryObject(rowComponent, root, { likeModel: likeFixture.model("v1", true) });
            const button = row.button;
            settled(control(button), 0);
            compare(button.width, 22);
            compare(button.height, 22);
            mouseMove(row, 50, 20);
            tryVerify(() => row.isHovered);
            settled(control(button), 1);
            compare(findChild(button, "likeIcon").name, "hand.thumbsup");
            compare(findChild(button, "likeIcon").color, Theme.textSecondary);
            // On the control itself: its tool tip names the action.
            mouseMove(button, 11, 11);
            const tip = findChild(button, "likeToolTip");
            tryVerify(() => tip.item !== null);
            compare(findChild(tip.item, "likeToolTipPopup").text, "Like");
            mouseMove(root, 5, 190);
            tryVerify(() => !row.isHovered);
            settled(control(button), 0);
        }

        // A rating made elsewhere redraws the button: filled, red, shown
        // without hover; and back.
        function test_ratingElsewhereRedraws() {
            const row = createTemporaryObject(rowComponent, root, { likeModel: likeFixture.model("v2", true) });
            const button = row.button;
            const icon = findChild(button, "likeIcon");
            settled(control(button), 0);
            likeFixture.setLiked("v2", true);
            compare(icon.name, "hand.thumbsup.fill");
            tryCompare(icon, "color", Theme.nowPlayingRed, 1000);
            settled(control(button), 1);
            compare(control(button).Accessible.name, "Unlike");
            likeFixture.setLiked("v2", false);
            compare(icon.name, "hand.thumbsup");
            settled(control(button), 0);
            compare(control(button).Accessible.name, "Like");
        }

        // A click on a shown like rates INDIFFERENT; the optimistic status
        // redraws the button.
        function test_clickUnlikes() {
            likeFixture.setLiked("v3", true);
            const row = createTemporaryObject(rowComponent, root, { likeModel: likeFixture.model("v3", true) });
            const button = row.button;
            settled(control(button), 1);
            mouseClick(button);
            tryCompare(findChild(button, "likeIcon"), "name", "hand.thumbsup");
            compare(likeFixture.status("v3", "A"), "INDIFFERENT");
        }

        function test_withoutActionsABlank() {
            const row = createTemporaryObject(rowComponent, root, { likeModel: likeFixture.model("v4", false) });
            const button = row.button;
            likeFixture.setLiked("v4", true);
            compare(button.width, 22);
            compare(button.height, 22);
            verify(!control(button).visible);
            verify(button.Accessible.ignored);
            mouseClick(button);
            wait(0);
            // Nothing rated: the store still holds what was reported.
            compare(likeFixture.status("v4", "A"), "LIKE");
        }
    }
}
