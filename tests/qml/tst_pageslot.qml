import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The slot every page, panel and menu is shown in: its page never outlives
// the view model it reads, and the changes of one step make one page.
Item {
    id: root

    width: 400
    height: 300

    // Pages of the reading kind made so far.
    property int made: 0

    Component {
        id: modelComponent
        QtObject {
            property string text: "model"
        }
    }

    Component {
        id: readingPage
        Item {
            required property QtObject viewModel
            readonly property string shown: viewModel.text
            Component.onCompleted: root.made += 1
        }
    }

    Component {
        id: titledPage
        Item {
            required property QtObject viewModel
            property string title
        }
    }

    QtObject {
        id: pageRegistry
        function component(kind: int): Component {
            return kind === PageKind.Home ? readingPage : kind === PageKind.Explore ? titledPage : null;
        }
    }

    Component {
        id: slotComponent
        PageSlot {
            anchors.fill: parent
            registry: pageRegistry
        }
    }

    AtRestTestCase {
        name: "PageSlot"
        when: windowShown

        function init() {
            root.made = 0;
        }

        // The model released (as a popped or closed page's is): its page goes
        // before any binding of it reads the model as null, and no new page
        // is made on nothing.
        function test_pageGoesWithItsModel() {
            failOnWarning(/TypeError|Cannot read property/);
            const model = modelComponent.createObject(root);
            const slot = createTemporaryObject(slotComponent, root, { kind: PageKind.Home, viewModel: model });
            verify(slot.page);
            compare(slot.page.shown, "model");
            model.destroy();
            tryVerify(() => slot.page === null);
            wait(50);
            compare(slot.page, null);
            compare(root.made, 1);
        }

        // Kind, then properties, then model, one after the other: one page,
        // made with all of them; none on a kind with the last kind's properties.
        function test_aStepMakesOnePage() {
            failOnWarning(/does not have a property|TypeError/);
            const first = modelComponent.createObject(root);
            const second = modelComponent.createObject(root);
            second.text = "second";
            const slot = createTemporaryObject(slotComponent, root,
                                               { kind: PageKind.Explore, viewModel: first, pageProperties: { title: "T" } });
            compare(slot.page.title, "T");
            slot.kind = PageKind.Home;
            slot.pageProperties = {};
            slot.viewModel = second;
            tryVerify(() => slot.page?.shown === "second");
            wait(50);
            compare(root.made, 1);
            first.destroy();
            second.destroy();
        }
    }
}
