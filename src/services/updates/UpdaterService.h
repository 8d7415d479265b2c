#pragma once

// The app's one update service: a check the user asks for, automatic checks
// once a day while enabled, whether a check may start now, and when the last
// one got an answer. A check only reads the newest release; what it finds is
// announced for the update dialog, and nothing is downloaded or installed.

#include "async/Clock.h"
#include "async/Task.h"
#include "platform/updates/UpdateBackend.h"

#include <QDateTime>
#include <QObject>
#include <QSettings>

#include <optional>

namespace tamro {

class UpdaterService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool automaticChecksEnabled READ automaticChecksEnabled WRITE setAutomaticChecksEnabled
                   NOTIFY stateChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY stateChanged)
    Q_PROPERTY(QDateTime lastUpdateCheckDate READ lastUpdateCheckDateOrNull NOTIFY stateChanged)

public:
    static constexpr auto checkInterval = std::chrono::hours(24);
    static inline const QString automaticChecksKey = QStringLiteral("updates.automaticChecksEnabled");
    static inline const QString lastCheckKey = QStringLiteral("updates.lastCheckDate");

    // Starts the automatic schedule when it is enabled.
    UpdaterService(UpdateBackend &backend, QSettings &defaults, WhatsNew::Version current, Clock &clock,
                   QObject *parent = nullptr);
    ~UpdaterService() override;

    void checkForUpdates();
    bool automaticChecksEnabled() const;
    void setAutomaticChecksEnabled(bool enabled);
    bool canCheckForUpdates() const { return m_backend.canCheck() && !m_checking; }
    std::optional<QDateTime> lastUpdateCheckDate() const;
    QDateTime lastUpdateCheckDateOrNull() const { return lastUpdateCheckDate().value_or(QDateTime()); }
    WhatsNew::Version currentVersion() const { return m_current; }
    bool isChecking() const { return m_checking; }

signals:
    void stateChanged();
    // A newer release, from any check; `releasePage` empty when there is none.
    void updateAvailable(const QString &latestVersion, const QString &currentVersion, const QUrl &releasePage);
    // Only after a check the user asked for.
    void upToDate(const QString &currentVersion);
    void checkFailed(const QString &message);

private:
    // Marks a check running and returns its number.
    quint64 beginCheck();
    // Clears the running mark when `check` is still the one running.
    void endCheck(quint64 check);
    // Runs with `check` begun; ends it however the check ends.
    Task<void> runCheck(bool userInitiated, quint64 check);
    Task<void> schedule();
    void restartSchedule();

    UpdateBackend &m_backend;
    QSettings &m_defaults;
    WhatsNew::Version m_current;
    Clock &m_clock;
    bool m_checking = false;
    quint64 m_lastCheck = 0;
    // The automatic check the schedule awaits, if one runs.
    std::optional<quint64> m_scheduledCheck;
    TaskHandle<void> m_schedule;
    TaskHandle<void> m_userCheck;
};

} // namespace tamro
