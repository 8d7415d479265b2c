// The page slot's keeper over a view model that outlives many pages (a
// section's model, rebuilt on every change of the slot's properties): each
// page it lets go leaves no connection behind on the model.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// Builds a page slot from inline QML around one model, makes it replace its page five times and
// compares the number of receivers on the model's destroyed signal before and after. Each replaced
// page must be destroyed before the next step, so a connection left behind by a page would raise
// the final count.
Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

namespace {

// Stands for a model that outlives its pages. It is a subclass because QObject::receivers() is
// protected and can only be called from inside.
class LongLivedModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    QString text() const { return QStringLiteral("model"); }
    int destroyedReceivers() const { return receivers(SIGNAL(destroyed(QObject *))); }
};

} // namespace

class PageKeeperTest : public QObject
{
    Q_OBJECT

private slots:
    void retiredPagesLeaveNoConnections()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "import Tamro\n"
                          "import Tamro.ViewModels\n"
                          "PageSlot {\n"
                          "    width: 200; height: 100\n"
                          "    kind: PageKind.Home\n"
                          "    registry: QtObject {\n"
                          "        property Component page: Component {\n"
                          "            Item { required property QtObject viewModel; property int step }\n"
                          "        }\n"
                          "        function component(kind) { return page; }\n"
                          "    }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/test/PageKeeperSlot.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        LongLivedModel model;
        // The caller owns the created object. Declared after the model, the slot is destroyed
        // first and never holds a dead model.
        std::unique_ptr<QObject> slot(component.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue<QObject *>(&model)}}));
        QVERIFY2(slot, qPrintable(component.errorString()));
        QVERIFY(slot->property("page").value<QQuickItem *>());
        // Counted with one page in place. At least one receiver must exist, or the comparison at
        // the end would prove nothing.
        const int before = model.destroyedReceivers();
        QVERIFY(before >= 1);

        for (int step = 1; step <= 5; ++step) {
            QPointer<QQuickItem> shown = slot->property("page").value<QQuickItem *>();
            // A new value on each step makes the slot build a new page; waiting for its step
            // number confirms the swap.
            slot->setProperty("pageProperties", QVariantMap{{QStringLiteral("step"), step}});
            QTRY_COMPARE(slot->property("page").value<QQuickItem *>()->property("step").toInt(), step);
            // The page it let go is gone once the loop has run.
            QTRY_VERIFY(!shown);
        }
        // One leaked connection per page would give before + 5 here.
        QCOMPARE(model.destroyedReceivers(), before);
    }
};

QTEST_MAIN(PageKeeperTest)
#include "tst_pagekeeper.moc"
