// The Scrobbling pane's rows over fake services: texts and controls per
// state, the enabled flag in "settings.enabledServices", and the Connect
// button while a request runs.

#include "ScrobbleServiceRowModel.h"
#include "platform/settings/JsonSettings.h"
#include "services/settings/SettingsManager.h"
#include "support/FakeScrobbleService.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using Role = ScrobbleServiceRowModel::Role;
using Control = ScrobbleServiceRowModel::Control;


class TestScrobbleServiceRows : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets its own directory, settings file and fakes. The order counts: the manager is
    // built on *m_defaults, whose file lies in the directory.
    void init()
    {
        m_dir.emplace();
        m_defaults = openJsonSettings(m_dir->filePath(QStringLiteral("Tamro.json")));
        m_settings = std::make_unique<SettingsManager>(*m_defaults, SettingsManager::Effects{{}, {}, [] {}});
        m_lastFM = std::make_unique<FakeScrobbleService>(QStringLiteral("Last.fm"));
        m_other = std::make_unique<FakeScrobbleService>(QStringLiteral("Other"));
    }
    void cleanup()
    {
        // The manager goes before the settings it was built on. The directory stays until the next
        // init() replaces it, so QSettings still has a place to write when it is destroyed.
        m_settings.reset();
        m_defaults.reset();
    }

    void rowFollowsTheState_data()
    {
        QTest::addColumn<ScrobbleAuthState>("state");
        QTest::addColumn<QString>("status");
        QTest::addColumn<Control>("control");
        QTest::newRow("connected") << ScrobbleAuthState::connected("alice") << "Connected as alice" << Control::Disconnect;
        // An error shows its message behind "Error: " and offers Connect again, as the
        // disconnected state does.
        QTest::newRow("error") << ScrobbleAuthState::error("Authorization timed out. Please try again.")
                               << "Error: Authorization timed out. Please try again." << Control::Connect;
        QTest::newRow("authenticating") << ScrobbleAuthState::authenticating() << "Waiting for authorization…" << Control::Cancel;
        QTest::newRow("disconnected") << ScrobbleAuthState::disconnected() << "Not connected" << Control::Connect;
    }

    void rowFollowsTheState()
    {
        QFETCH(ScrobbleAuthState, state);
        QFETCH(QString, status);
        QFETCH(Control, control);
        // Last.fm sits second, so a change of its state must be mapped to row 1; a model that
        // reported row 0 would fail here.
        ScrobbleServiceRowModel model(*m_settings, {m_other.get(), m_lastFM.get()});
        QCOMPARE(model.count(), 2);
        const QModelIndex row = model.index(1);
        QCOMPARE(row.data(Role::ServiceNameRole).toString(), QStringLiteral("Last.fm"));
        QCOMPARE(row.data(Role::ToggleLabelRole).toString(), QStringLiteral("Enable Last.fm Scrobbling"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        m_lastFM->setState(state);
        // A service nobody has touched already reads "Not connected", so writing that state again
        // need not signal; the other three states must do so exactly once.
        if (!(state == ScrobbleAuthState::disconnected())) {
            QCOMPARE(changed.size(), 1);
            QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        }
        QCOMPARE(row.data(Role::StatusTextRole).toString(), status);
        QCOMPARE(row.data(Role::ControlRole).value<Control>(), control);
        QCOMPARE(model.index(0).data(Role::StatusTextRole).toString(), QStringLiteral("Not connected"));
    }

    void toggleWritesTheServiceMap()
    {
        ScrobbleServiceRowModel model(*m_settings, {m_lastFM.get(), m_other.get()});
        QVERIFY(!model.index(0).data(Role::EnabledRole).toBool());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setEnabled(0, true);
        QVERIFY(model.index(0).data(Role::EnabledRole).toBool());
        QVERIFY(!model.index(1).data(Role::EnabledRole).toBool());
        QVERIFY(!changed.isEmpty());
        // A second settings object on the same path finds one entry. The other service has none,
        // so a missing entry reads as off.
        const std::unique_ptr<QSettings> reread = openJsonSettings(settingsFilePath(*m_defaults));
        QCOMPARE(reread->value("settings.enabledServices").toMap(), (QVariantMap{{"Last.fm", true}}));

        // A change made elsewhere reaches the row; the connection does not
        // touch the flag.
        m_settings->setServiceEnabled("Last.fm", false);
        QVERIFY(!model.index(0).data(Role::EnabledRole).toBool());
        model.setEnabled(0, true);
        m_lastFM->setState(ScrobbleAuthState::connected("alice"));
        model.disconnectService(0);
        // The call may reach the service after disconnectService() has returned, so its count is
        // polled.
        QTRY_COMPARE(m_lastFM->disconnectCalls, 1);
        QVERIFY(model.index(0).data(Role::EnabledRole).toBool());
        QCOMPARE(model.index(0).data(Role::StatusTextRole).toString(), QStringLiteral("Not connected"));
    }

    void connectIsDisabledWhileTheRequestRuns()
    {
        ScrobbleServiceRowModel model(*m_settings, {m_lastFM.get()});
        // With both switches set, the fake reports its failure but keeps the request open until
        // release(). That pulls apart two things the row shows: the control, which follows the
        // state, and the enabled flag, which follows the request.
        m_lastFM->holdAuthenticate = true;
        m_lastFM->failAuthenticate = true;
        LogCapture log;
        model.connectService(0);
        QVERIFY(!model.index(0).data(Role::ConnectEnabledRole).toBool());
        QTRY_COMPARE(m_lastFM->authenticateCalls, 1);
        // Failed already: Connect is back, still disabled; a second press is ignored.
        QCOMPARE(model.index(0).data(Role::ControlRole).value<Control>(), Control::Connect);
        QCOMPARE(model.index(0).data(Role::StatusTextRole).toString(), QStringLiteral("Error: Network error: offline"));
        model.connectService(0);
        // A call that must not come cannot be polled for, so the loop runs for 20 ms before the
        // count is checked.
        QTest::qWait(20);
        QCOMPARE(m_lastFM->authenticateCalls, 1);
        QVERIFY(!model.index(0).data(Role::ConnectEnabledRole).toBool());
        m_lastFM->release();
        QTRY_VERIFY(model.index(0).data(Role::ConnectEnabledRole).toBool());
        // One line for two presses: the ignored press logs nothing.
        QCOMPARE(log.matching("Auth failed for Last.fm: Network error: offline", QtCriticalMsg).size(), 1);
    }

    void cancelWhileWaiting()
    {
        ScrobbleServiceRowModel model(*m_settings, {m_lastFM.get()});
        model.connectService(0);
        // The request has ended but the service still waits for the user, so ConnectEnabledRole is
        // true again while the control is Cancel. disconnectService() ends that wait.
        QTRY_VERIFY(model.index(0).data(Role::ConnectEnabledRole).toBool());
        QCOMPARE(model.index(0).data(Role::ControlRole).value<Control>(), Control::Cancel);
        model.disconnectService(0);
        QTRY_COMPARE(model.index(0).data(Role::ControlRole).value<Control>(), Control::Connect);
        QCOMPARE(model.index(0).data(Role::StatusTextRole).toString(), QStringLiteral("Not connected"));
    }

    void servicesCanArriveLater()
    {
        ScrobbleServiceRowModel model(*m_settings);
        QCOMPARE(model.count(), 0);
        QSignalSpy counted(&model, &ScrobbleServiceRowModel::countChanged);
        model.setServices({m_lastFM.get()});
        QCOMPARE(counted.size(), 1);
        QCOMPARE(model.rowCount(), 1);
        // A service that goes away leaves an empty row, not a crash.
        m_lastFM.reset();
        // An invalid variant marks the empty row. The connectService() call after it has no check
        // of its own: it passes by returning.
        QVERIFY(!model.index(0).data(Role::StatusTextRole).isValid());
        model.connectService(0);
    }

private:
    // Optional so that init() can make a new directory for each test; declared first, it is
    // destroyed last, after the settings that write into it.
    std::optional<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<SettingsManager> m_settings;
    std::unique_ptr<FakeScrobbleService> m_lastFM;
    std::unique_ptr<FakeScrobbleService> m_other;
};

QTEST_GUILESS_MAIN(TestScrobbleServiceRows)
#include "tst_scrobbleservicerows.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "../support/moc_FakeScrobbleService.cpp"
