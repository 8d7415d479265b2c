/*
 * Loads a small QML object whose properties read the AccessibilityID singleton, then compares them
 * with the expected strings from C++. It covers plain identifiers, a prefix joined with a row
 * number, the auxiliary window check and an attempted overwrite.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Links the static QML plugin in, so that the import of Tamro below can be resolved.
Q_IMPORT_QML_PLUGIN(TamroPlugin)

// The accessibility identifiers as views read them.
class AccessibilityIDQmlTest : public QObject
{
    Q_OBJECT

private slots:
    void singletonFromQml()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml\n"
                          "import Tamro\n"
                          "QtObject {\n"
                          "    property string playPause: AccessibilityID.playerBarPlayPause\n"
                          "    property string row: AccessibilityID.queueViewRowPrefix + 3\n"
                          "    property string window: AccessibilityID.miniPlayerWindow\n"
                          "    property bool auxiliary: AccessibilityID.isAuxiliaryPlayerWindowIdentifier(\"videoWindow\")\n"
                          "    property bool notAuxiliary: AccessibilityID.isAuxiliaryPlayerWindowIdentifier(\"MiniPlayer\")\n"
                          "    function overwrite() { AccessibilityID.playerBarPlayPause = \"x\"; return AccessibilityID.playerBarPlayPause }\n"
                          "}\n",
                          QUrl());
        // Declared after the engine and the component, so it is destroyed before them.
        std::unique_ptr<QObject> object(component.create());
        // create() returns null when the QML has errors, for instance an unknown import; the
        // message then says which.
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("playPause").toString(), QStringLiteral("playerBar.playPause"));
        QCOMPARE(object->property("row").toString(), QStringLiteral("queueView.row.3"));
        QCOMPARE(object->property("window").toString(), QStringLiteral("miniPlayer"));
        QVERIFY(object->property("auxiliary").toBool());
        QVERIFY(!object->property("notAuxiliary").toBool());
        // A QML function without a declared return type hands its result back as a QVariant, so
        // the return argument must have that type.
        QVariant after;
        QMetaObject::invokeMethod(object.get(), "overwrite", Q_RETURN_ARG(QVariant, after));
        // The function assigns "x" and reads the identifier again: the original text must come
        // back.
        QCOMPARE(after.toString(), QStringLiteral("playerBar.playPause"));
    }
};

// The object is a plain QtObject with nothing to show, so no GUI application is needed.
QTEST_GUILESS_MAIN(AccessibilityIDQmlTest)
#include "tst_accessibilityidqml.moc"
