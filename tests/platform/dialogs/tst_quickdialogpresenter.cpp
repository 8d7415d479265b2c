// The Qt Quick alert presenter with the app's alert views: on the focus
// window when there is one, else in an application-modal window of its own;
// the answer is awaited.

#include "platform/dialogs/QuickDialogPresenter.h"

#include "async/TestSupport.h"

#include <QPointer>
#include <QtMath>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

namespace {

// A presenter on the app's alert views, as the app attaches them.
class Presenter : public QuickDialogPresenter
{
public:
    explicit Presenter(QQmlEngine &engine)
    {
        attach({&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tamro/dialogs/AlertDialog.qml")),
                QUrl(QStringLiteral("qrc:/qt/qml/Tamro/dialogs/AlertWindow.qml"))});
    }
};

Alert naming()
{
    Alert alert;
    alert.title = QStringLiteral("Create Playlist");
    alert.text = QStringLiteral("Some text");
    alert.buttons = {QStringLiteral("Create"), QStringLiteral("Cancel")};
    alert.fieldPlaceholder = QStringLiteral("Playlist name");
    return alert;
}

// The frame an alert's own window has as it is shown (before it maps).
class ShownFrames : public QObject
{
public:
    ShownFrames() { QCoreApplication::instance()->installEventFilter(this); }
    QList<QRect> frames;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Show && receiver->objectName() == QLatin1String("alertWindow"))
            frames.append(static_cast<QWindow *>(receiver)->geometry());
        return false;
    }
};

QQuickWindow *windowOf(QObject *dialog)
{
    auto *item = qobject_cast<QQuickItem *>(dialog ? dialog->parent() : nullptr);
    return item ? item->window() : nullptr;
}

} // namespace

class TestQuickDialogPresenter : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

private slots:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    // Without views there is nothing to show: dismissed at once.
    void withoutViewsDismisses()
    {
        QuickDialogPresenter presenter;
        QCOMPARE(waitFor(spawn(presenter.present(naming()))).button, -1);
        QVERIFY(!presenter.currentDialog());
    }

    void withoutWindowsRunsApplicationModal()
    {
        Presenter presenter(m_engine);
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
        Presenter presenter(m_engine);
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
    // gets its own window, transient for that one and centred on it,
    // blocking every window.
    void applicationModalAlertsTakeAWindowOfTheirOwn()
    {
        QQuickWindow main;
        main.setObjectName(QStringLiteral("main"));
        main.setGeometry(100, 100, 600, 400);
        main.show();
        main.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        Presenter presenter(m_engine);
        ShownFrames shown;
        Alert alert;
        alert.title = QStringLiteral("Playlist Saved");
        alert.applicationModal = true;
        auto answer = spawn(presenter.present(alert));
        QTRY_VERIFY(presenter.currentDialog());
        QPointer<QQuickWindow> own = windowOf(presenter.currentDialog());
        QVERIFY(own && own != &main);
        QCOMPARE(own->modality(), Qt::ApplicationModal);
        QCOMPARE(own->transientParent(), &main);
        // The window the dialog's size, fixed (nothing to maximise), the
        // dialog its whole content, and centred on the main window from its
        // first frame.
        QObject *dialog = presenter.currentDialog();
        QVERIFY(!dialog->property("framed").toBool());
        const QSize dialogSize(qCeil(dialog->property("implicitWidth").toReal()),
                               qCeil(dialog->property("implicitHeight").toReal()));
        // Not a first guess of a few points.
        QVERIFY(dialogSize.width() > 60 && dialogSize.height() > 50);
        QCOMPARE(own->size(), dialogSize);
        QCOMPARE(own->minimumSize(), dialogSize);
        QCOMPARE(own->maximumSize(), dialogSize);
        QVERIFY(!own->flags().testFlag(Qt::WindowMaximizeButtonHint));
        // The dialog fills it (to a rounding of its text's width) once the
        // window's content has the size the window system gave it.
        QVERIFY(QTest::qWaitForWindowExposed(own));
        QTRY_VERIFY(qAbs(dialog->property("width").toReal() - dialog->property("implicitWidth").toReal()) < 0.5);
        const QRect centred(QPoint(100 + (600 - dialogSize.width()) / 2, 100 + (400 - dialogSize.height()) / 2),
                            dialogSize);
        QCOMPARE(shown.frames, QList<QRect>{centred});
        QCOMPARE(own->geometry(), centred);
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
        // Whatever the window system says of the window is in by now, a
        // focus it gave too; a platform that gives a shown window the focus
        // cannot run this row.
        QGuiApplication::sync();
        QVERIFY2(!QGuiApplication::focusWindow(), "the platform gave the window focus");
        QCOMPARE(QuickDialogPresenter::hostWindow(), &main);
    }
};

QTEST_MAIN(TestQuickDialogPresenter)
#include "tst_quickdialogpresenter.moc"
