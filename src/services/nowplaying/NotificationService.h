#pragma once

// Announces each newly playing track once with a silent desktop notification
// (title: the track, body: its artists). A placeholder track is announced as
// soon as its real metadata arrives while it plays.

#include "async/Clock.h"
#include "platform/notifications/DesktopNotifier.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tamro {

struct NotifiedTrack
{
    QString id;
    QString title;
    // The artists joined with ", "; empty without artists.
    QString artistsDisplay;
};

// What the service reads of the music player.
class NotificationTrackSource
{
public:
    virtual ~NotificationTrackSource() = default;

    virtual std::optional<NotifiedTrack> currentTrack() const = 0;
    virtual bool isPlaying() const = 0;
    // Calls `onChange` (in `context`'s lifetime) when the track or the state changes.
    virtual void observe(QObject *context, std::function<void()> onChange) = 0;
};

class NotificationService : public QObject
{
    Q_OBJECT

public:
    static inline const QString kPlaceholderTitle = QStringLiteral("Loading...");

    // `showNotifications` reads "settings.showNowPlayingNotifications" at posting time.
    NotificationService(std::shared_ptr<NotificationTrackSource> player, std::function<bool()> showNotifications,
                        std::shared_ptr<DesktopNotifier> notifier, Clock &clock = Clock::system(),
                        QObject *parent = nullptr);
    ~NotificationService() override;

private:
    void requestAuthorization();
    void startObserving();
    void handleChange(int generation);
    std::optional<NotifiedTrack> evaluateCandidate();
    void rememberEvaluation(const std::optional<NotifiedTrack> &track, bool playing);
    void scheduleLoadingResolutionCheck(const QString &trackId);
    std::optional<NotifiedTrack> loadingResolutionCandidate(const QString &trackId);
    Task<void> post(NotifiedTrack track);
    bool isCurrent(int generation) const { return m_isObservationActive && m_observationGeneration == generation; }

    std::shared_ptr<NotificationTrackSource> m_player;
    std::function<bool()> m_showNotifications;
    std::shared_ptr<DesktopNotifier> m_notifier;
    Clock &m_clock;
    bool m_isObservationActive = false;
    int m_observationGeneration = 0;
    bool m_changePosted = false;
    std::optional<TaskHandle<void>> m_loadingResolutionTask;
    std::optional<QString> m_pendingLoadingTrackId;
    std::optional<QString> m_previousObservedTrackId;
    bool m_previousObservedIsPlaying = false;
    std::optional<QString> m_lastNotifiedTrackId;
};

} // namespace tamro
