/*
 * Checks how the language model settings pane turns availability into what it displays, and when
 * its switch and address field take effect. The row table feeds reason strings to the static
 * rowFor, with no service behind it. The second test builds the whole chain: a scripted backend
 * under a FoundationModelsService, and the pane over that service, a server backend and a settings
 * file. Its steps depend on each other, because the switch has an effect only after the refresh
 * has found a model.
 */
#include "IntelligencePaneModel.h"

#include "async/TestSupport.h"
#include "platform/ai/ScriptedLanguageModelBackend.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;

class TestIntelligencePaneModel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    // The first key the reason contains picks the row; the switch plays no part.
    void rows_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::newRow("available") << true << "" << "sparkles" << "Available";
        QTest::newRow("not set up") << false << "deviceNotSupported: no local language model server is set up"
                                    << "desktopcomputer.trianglebadge.exclamationmark" << "Not Set Up";
        QTest::newRow("not ready") << false << "modelNotReady: the server did not answer" << "arrow.down.circle"
                                   << "Not Ready";
        QTest::newRow("not enabled") << false << "appleIntelligenceNotEnabled" << "gearshape.circle" << "Not Enabled";
        QTest::newRow("language") << false << "languageNotSupported" << "globe" << "Language Not Supported";
        // The text names modelNotReady first, yet deviceNotSupported wins: the order in which the
        // model tries its keys decides, not their position in the reason.
        QTest::newRow("first key wins") << false << "modelNotReady after deviceNotSupported"
                                        << "desktopcomputer.trianglebadge.exclamationmark" << "Not Set Up";
        QTest::newRow("no key") << false << "the server is on fire" << "exclamationmark.triangle.fill" << "Unavailable";
    }

    void rows()
    {
        QFETCH(bool, available);
        QFETCH(QString, reason);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        const IntelligencePaneModel::Row row = IntelligencePaneModel::rowFor({available, reason});
        QCOMPARE(row.icon, icon);
        QCOMPARE(row.title, title);
        QVERIFY(!row.description.isEmpty());
    }

    // The switch is the user's only while the model is there; an address is
    // stored as typed, handed to the server backend and read afresh.
    void switchAndAddress()
    {
        // An INI file in the temporary directory keeps the test away from the user's own settings.
        QSettings defaults(dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat);
        ScriptedLanguageModelBackend model;
        model.setAvailable(false, QStringLiteral("deviceNotSupported"));
        FoundationModelsService service(model, defaults);
        service.refresh();
        LoopbackLanguageModelBackend server{QString()};
        IntelligencePaneModel pane(service, &server, &defaults);
        QVERIFY(pane.featuresEnabled());
        pane.setFeaturesEnabled(false);
        QVERIFY(!service.isDisabledByUser());

        // The answer is queued before the refresh asks for it. refreshing() is already true when
        // refreshStatus() returns, and the wait runs the event loop until the probe is done.
        model.answerNextProbe(LanguageModelAvailability::available());
        QSignalSpy refreshing(&pane, &IntelligencePaneModel::refreshingChanged);
        pane.refreshStatus();
        QVERIFY(pane.refreshing());
        QVERIFY(QTest::qWaitFor([&] { return !pane.refreshing(); }));
        QVERIFY(pane.modelAvailable());
        QCOMPARE(pane.availabilityTitle(), QStringLiteral("Available"));
        // The same call that left the service alone above now reaches it, as a model is available.
        pane.setFeaturesEnabled(false);
        QVERIFY(service.isDisabledByUser());
        QVERIFY(!pane.featuresEnabled());

        QSignalSpy address(&pane, &IntelligencePaneModel::serverURLChanged);
        // The outer spaces are trimmed. An address outside loopback is still stored and shown,
        // with an error that names loopback beside it.
        pane.setServerURL(QStringLiteral(" http://10.1.2.3:8080 "));
        QCOMPARE(address.count(), 1);
        QCOMPARE(pane.serverURL(), QStringLiteral("http://10.1.2.3:8080"));
        QVERIFY(pane.serverURLError().contains(QStringLiteral("loopback")));
        QCOMPARE(defaults.value(QLatin1String(LoopbackLanguageModelBackend::serverURLKey)).toString(),
                 QStringLiteral("http://10.1.2.3:8080"));
        pane.setServerURL(QStringLiteral("http://localhost:9"));
        QVERIFY(pane.serverURLError().isEmpty());
        QCOMPARE(server.serverURL(), QStringLiteral("http://localhost:9"));
    }
};

QTEST_GUILESS_MAIN(TestIntelligencePaneModel)
#include "tst_intelligencepanemodel.moc"
