// The Qt Quick alert presenter: on the focus window when there is one, else
// in an application-modal window of its own; the answer is awaited.

#include "platform/dialogs/QuickDialogPresenter.h"

#include "async/TestSupport.h"

#include <QPointer>
#include <QtMath>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tamro;

namespace {

Alert naming()
{
    Alert alert;
    alert.title = QStringLiteral("Create Playlist");
    alert.text = QStringLiteral("Some text");
    alert.buttons = {QStringLiteral("Create"), QStringLiteral("Cancel")};
    alert.fieldPlaceholder = QStringLiteral("Playlist name");
    return alert;
}

QQuickWindow *windowOf(QObject *dialog)
{
    auto *item = qobject_cast<QQuickItem *>(dialog ? dialog->parent() : nullptr);
    return item ? item->window() : nullptr;
}

} // namespace

class TestQuickDialogPresenter : public QObject
{
    Q_OBJECT

private slots:
    void withoutWindowsRunsApplicationModal()
    {
        QuickDialogPresenter presenter;
        QVERIFY(!QuickDialogPresenter::hostWindow());
        auto answer = spawn(presenter.present(naming()));
        QTRY_VERIFY(presenter.currentDialog());
        QObject *dialog = presenter.currentDialog();
        QQuickWindow *own = windowOf(dialog);
        QVERIFY(own);
        QCOMPARE(own->objectName(), QStringLiteral("alertWindow"));
        QCOMPARE(own->modality(), Qt::ApplicationModal);
        // The title once: on the window, not again inside it.
        QCOMPARE(own->title(), QStringLiteral("Create Playlist"));
        QCOMPARE(dialog->property("title").toString(), QString());
        QCOMPARE(dialog->property("placeholder").toString(), QStringLiteral("Playlist name"));
        QCOMPARE(dialog->property("fieldSize").toSize(), QSize(280, 24));
        QObject *cancel = dialog->findChild<QObject *>(QStringLiteral("alertButton.1"));
        QVERIFY(cancel);
        QCOMPARE(cancel->property("text").toString(), QStringLiteral("Cancel"));
        QVERIFY(cancel->property("visible").toBool());
        QObject *third = dialog->findChild<QObject *>(QStringLiteral("alertButton.2"));
        QVERIFY(third && !third->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(dialog, "finish", Q_ARG(QVariant, 1)));
        const AlertAnswer got = waitFor(answer);
        QCOMPARE(got.button, 1);
    }

    void attachesToTheFocusWindow()
    {
        QQuickWindow main;
        main.setObjectName(QStringLiteral("other"));
        main.resize(500, 400);
        main.show();
        main.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QCOMPARE(QuickDialogPresenter::hostWindow(), &main);
        QuickDialogPresenter presenter;
        auto answer = spawn(presenter.present(naming()));
        QTRY_VERIFY(presenter.currentDialog());
        QObject *dialog = presenter.currentDialog();
        QCOMPARE(windowOf(dialog), &main);
        QVERIFY(dialog->property("modal").toBool());
        QObject *field = dialog->findChild<QObject *>(QStringLiteral("alertField"));
        QVERIFY(field);
        field->setProperty("text", QStringLiteral(" Road Trip "));
        QVERIFY(QMetaObject::invokeMethod(dialog, "finish", Q_ARG(QVariant, 0)));
        const AlertAnswer got = waitFor(answer);
        QCOMPARE(got.button, 0);
        QCOMPARE(got.fieldText, QStringLiteral(" Road Trip "));
    }

    // An application-modal alert never sits inside the focus window: it
    // gets its own window, transient for that one, blocking every window.
    void applicationModalAlertsTakeAWindowOfTheirOwn()
    {
        QQuickWindow main;
        main.setObjectName(QStringLiteral("main"));
        main.setGeometry(100, 100, 600, 400);
        main.setColor(QColor(0x10, 0x10, 0x14));
        auto *mainPalette = main.property("palette").value<QObject *>();
        QVERIFY(mainPalette);
        mainPalette->setProperty("window", QColor(0x20, 0x20, 0x26));
        mainPalette->setProperty("windowText", QColor(0xf0, 0xf0, 0xf4));
        main.show();
        main.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QuickDialogPresenter presenter;
        Alert alert;
        alert.title = QStringLiteral("Playlist Saved");
        alert.applicationModal = true;
        auto answer = spawn(presenter.present(alert));
        QTRY_VERIFY(presenter.currentDialog());
        QPointer<QQuickWindow> own = windowOf(presenter.currentDialog());
        QVERIFY(own && own != &main);
        QCOMPARE(own->modality(), Qt::ApplicationModal);
        QCOMPARE(own->transientParent(), &main);
        // Drawn in the main window's colours, the window the dialog's size,
        // fixed (nothing to maximise).
        QCOMPARE(own->color(), main.color());
        auto *ownPalette = own->property("palette").value<QObject *>();
        QVERIFY(ownPalette);
        QCOMPARE(ownPalette->property("window").value<QColor>(), QColor(0x20, 0x20, 0x26));
        QCOMPARE(ownPalette->property("windowText").value<QColor>(), QColor(0xf0, 0xf0, 0xf4));
        QObject *dialog = presenter.currentDialog();
        const QSize dialogSize(qCeil(dialog->property("implicitWidth").toReal()),
                               qCeil(dialog->property("implicitHeight").toReal()));
        QVERIFY(dialogSize.width() > 100 && dialogSize.height() > 50);
        QCOMPARE(own->size(), dialogSize);
        QCOMPARE(own->minimumSize(), dialogSize);
        QCOMPARE(own->maximumSize(), dialogSize);
        QVERIFY(!own->flags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(dialog->property("width").toReal(), dialog->property("implicitWidth").toReal());
        QVERIFY(QMetaObject::invokeMethod(presenter.currentDialog(), "finish", Q_ARG(QVariant, 0)));
        QCOMPARE(waitFor(answer).button, 0);
        // The window goes with the answer; the next alert is in-window again.
        QTRY_VERIFY(!own);
        auto next = spawn(presenter.present(naming()));
        QTRY_VERIFY(presenter.currentDialog());
        QCOMPARE(windowOf(presenter.currentDialog()), &main);
        QVERIFY(QMetaObject::invokeMethod(presenter.currentDialog(), "finish", Q_ARG(QVariant, 1)));
        QCOMPARE(waitFor(next).button, 1);
    }

    void theWindowNamedMainWhenNothingHasFocus()
    {
        QQuickWindow main;
        main.setObjectName(QStringLiteral("main"));
        main.resize(500, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        if (QGuiApplication::focusWindow())
            QSKIP("the platform gave the window focus");
        QCOMPARE(QuickDialogPresenter::hostWindow(), &main);
    }
};

QTEST_MAIN(TestQuickDialogPresenter)
#include "tst_quickdialogpresenter.moc"
