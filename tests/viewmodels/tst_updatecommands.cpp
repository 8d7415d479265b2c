// "Check for Updates..." and the update dialog over the update service.

#include "MenuCommands.h"
#include "async/ManualClock.h"
#include "platform/settings/JsonSettings.h"
#include "services/updates/UpdaterService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;

namespace {

// Answers with `next` once released.
class HeldBackend : public UpdateBackend
{
public:
    // The test sets these fields directly; next is read only after the release, so it may be
    // filled in up to that moment.
    bool configured = true;
    bool released = false;
    UpdateCheckResult next;
    bool canCheck() const override { return configured; }
    Task<UpdateCheckResult> check() override
    {
        // Polls on the system clock, not on the test's ManualClock, which nobody advances here.
        // The check stays open until released is set.
        while (!released)
            co_await Clock::system().sleep(std::chrono::milliseconds(5));
        co_return next;
    }
};

} // namespace

class TestUpdateCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void menuFollowsTheUpdater_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("title");
        QTest::newRow("available") << int(UpdateCheckResult::Outcome::available) << int(UpdateDialogModel::Available)
                                   << "Tamro 2.0.0 is available";
        QTest::newRow("up to date") << int(UpdateCheckResult::Outcome::upToDate) << int(UpdateDialogModel::UpToDate)
                                    << "Tamro is up to date";
        QTest::newRow("failed") << int(UpdateCheckResult::Outcome::failed) << int(UpdateDialogModel::Failed)
                                << "Update check failed";
    }
    void menuFollowsTheUpdater()
    {
        QFETCH(int, outcome);
        QFETCH(int, form);
        QFETCH(QString, title);
        // Each table row gets its own settings file, named after its tag, such as "failed.json".
        // The directory is shared by the whole test object, so one common name would carry stored
        // values from row to row.
        auto defaults = openJsonSettings(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".json"));
        HeldBackend backend;
        backend.next = {UpdateCheckResult::Outcome(outcome), WhatsNew::Version::parse("2.0.0"),
                        QUrl("https://example.invalid/r"), QStringLiteral("offline")};
        ManualClock clock;
        UpdaterService updater(backend, *defaults, WhatsNew::Version::parse("1.0.0"), clock);
        MenuCommands commands(nullptr);
        // Without an updater the command is disabled.
        QVERIFY(!commands.canCheckForUpdates());
        commands.setUpdater(&updater);
        QVERIFY(commands.canCheckForUpdates());
        QSignalSpy changed(&commands, &MenuCommands::changed);
        QSignalSpy dialogChanged(&commands, &MenuCommands::updateDialogChanged);

        commands.checkForUpdates();
        // Disabled while the check runs.
        QVERIFY(!commands.canCheckForUpdates());
        QVERIFY(changed.size() >= 1);
        backend.released = true;
        // Waiting runs the event loop, which the backend's 5 ms polling needs in order to notice
        // the release.
        QTRY_VERIFY(commands.updateDialog() != nullptr);
        QVERIFY(commands.canCheckForUpdates());
        QCOMPARE(commands.updateDialog()->form(), form);
        QCOMPARE(commands.updateDialog()->title(), title);
        // Only the failed form shows the result's text as its message.
        if (form == UpdateDialogModel::Failed)
            QCOMPARE(commands.updateDialog()->message(), QStringLiteral("offline"));
        commands.updateDialog()->close();
        QCOMPARE(commands.updateDialog(), nullptr);
        // One signal for the dialog appearing and one for close() taking it away.
        QCOMPARE(dialogChanged.size(), 2);
    }

    void noFeedMeansDisabled()
    {
        auto defaults = openJsonSettings(m_dir.filePath("nofeed.json"));
        NullUpdateBackend backend;
        ManualClock clock;
        UpdaterService updater(backend, *defaults, WhatsNew::Version::parse("1.0.0"), clock);
        MenuCommands commands(nullptr);
        commands.setUpdater(&updater);
        QVERIFY(!commands.canCheckForUpdates());
        // The command is called although it is disabled. The 20 ms wait gives a check started by
        // mistake the time to produce a dialog, so the null afterwards means something.
        commands.checkForUpdates();
        QTest::qWait(20);
        QCOMPARE(commands.updateDialog(), nullptr);
    }
};

QTEST_MAIN(TestUpdateCommands)
#include "tst_updatecommands.moc"
