#pragma once

// The Last.fm scrobbling service. Every call goes to a relay that holds the
// Last.fm application credentials: GET "auth/token", "auth/url" and
// "auth/session" to connect an account, POST "nowplaying" and "scrobble" to
// submit. Main thread only.

#include "async/Clock.h"
#include "services/scrobbling/KeychainCredentialStore.h"
#include "services/scrobbling/ScrobbleService.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

#include <optional>

class QNetworkRequest;

namespace tamro {

class LastFMService final : public ScrobbleService
{
    Q_OBJECT

public:
    static constexpr int maxPollAttempts = 60;
    static constexpr std::chrono::seconds pollInterval{2};
    static constexpr std::chrono::seconds requestTimeout{60};
    // The most of a relay answer that is read: its answers are small JSON
    // objects, a scrobble batch's results the largest.
    static constexpr qint64 answerSizeLimit = qint64(1) << 20;
    static inline const QString sessionKeyItem = QStringLiteral("lastFMSessionKey");
    static inline const QString usernameItem = QStringLiteral("lastFMUsername");
    // No relay is deployed under this name: unconfigured, connecting fails
    // with a network error.
    static inline const QString builtInWorkerUrl = QStringLiteral("https://lastfm-relay.invalid");

    // `workerBaseUrl` is for tests (the application passes none); it may be
    // http only to a loopback host.
    explicit LastFMService(KeychainCredentialStore &credentialStore, std::optional<QUrl> workerBaseUrl = std::nullopt,
                           Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~LastFMService() override;

    // The relay address, first usable of: the constructor's, the variable
    // "TAMRO_LASTFM_WORKER_URL" when not empty, the build setting, the
    // built-in one. Requests carry tokens and session keys, so only https
    // counts (and http to loopback for the constructor's); others are
    // skipped with a warning.
    static QUrl resolveWorkerBaseUrl(const std::optional<QUrl> &explicitUrl, const QString &environmentValue,
                                     const QString &buildValue);
    QUrl workerBaseUrl() const { return m_workerBaseUrl; }
    bool hasSessionKey() const { return m_sessionKey.has_value(); }

    QString serviceName() const override { return QStringLiteral("Last.fm"); }
    Task<void> authenticate() override;
    Task<void> disconnectAccount() override;
    Task<void> updateNowPlaying(ScrobbleTrack track) override;
    Task<QList<ScrobbleResult>> scrobble(QList<ScrobbleTrack> tracks) override;
    Task<void> restoreSession() override;

    // The results of a scrobble answer that passed the error check.
    static QList<ScrobbleResult> parseScrobbleResponse(const JsonValue &answer, const QList<ScrobbleTrack> &tracks);
    // Throws the ScrobbleError an answer reports.
    static void checkForErrors(const JsonValue &answer);

private:
    struct Answer
    {
        int status = 0;
        JsonDocument document;
    };
    QUrl endpointUrl(const QString &path) const;
    // Transport failures throw networkError; any HTTP status is an answer;
    // one past answerSizeLimit throws invalidResponse, which its caller tells.
    Task<Answer> send(QNetworkRequest request, QByteArray body, bool post);
    Task<Answer> get(QString path, std::optional<QString> token);
    Task<Answer> postJSON(QString endpoint, QByteArray body);
    static Task<void> pollSession(QPointer<LastFMService> self, QString token);

    KeychainCredentialStore &m_credentialStore;
    Clock &m_clock;
    QUrl m_workerBaseUrl;
    QNetworkAccessManager m_network;
    std::optional<QString> m_sessionKey;
    TaskHandle<void> m_authPollingTask;
};

} // namespace tamro
