#pragma once

// A scrobbling service for the settings pane's tests: its state is set by
// the test, and a connect request can be held until release() and made to
// fail.

#include "async/SignalAwait.h"
#include "services/scrobbling/ScrobbleService.h"

namespace tamro::test {

class FakeScrobbleService : public ScrobbleService
{
    Q_OBJECT
    Q_PROPERTY(int authenticateCalls MEMBER authenticateCalls NOTIFY callsChanged)
    Q_PROPERTY(int disconnectCalls MEMBER disconnectCalls NOTIFY callsChanged)
    Q_PROPERTY(bool holdAuthenticate MEMBER holdAuthenticate)
    Q_PROPERTY(bool failAuthenticate MEMBER failAuthenticate)

public:
    explicit FakeScrobbleService(QString name, QObject *parent = nullptr)
        : ScrobbleService(parent), m_name(std::move(name))
    {
    }

    int authenticateCalls = 0;
    int disconnectCalls = 0;
    bool holdAuthenticate = false;
    bool failAuthenticate = false;

    QString serviceName() const override { return m_name; }

    // "disconnected", "authenticating", "connected" or "error", with the
    // user name or message.
    Q_INVOKABLE void setState(const QString &kind, const QString &text = {})
    {
        if (kind == QLatin1String("connected"))
            setAuthState(ScrobbleAuthState::connected(text));
        else if (kind == QLatin1String("error"))
            setAuthState(ScrobbleAuthState::error(text));
        else if (kind == QLatin1String("authenticating"))
            setAuthState(ScrobbleAuthState::authenticating());
        else
            setAuthState(ScrobbleAuthState::disconnected());
    }
    void setState(const ScrobbleAuthState &state) { setAuthState(state); }
    Q_INVOKABLE void release() { emit released(); }

    // A failing attempt reports its error through the state at once and
    // throws only when released.
    Task<void> authenticate() override
    {
        ++authenticateCalls;
        emit callsChanged();
        setAuthState(failAuthenticate ? ScrobbleAuthState::error(QStringLiteral("Network error: offline"))
                                      : ScrobbleAuthState::authenticating());
        if (holdAuthenticate)
            co_await awaitSignal(this, &FakeScrobbleService::released);
        if (failAuthenticate)
            throw ScrobbleError::networkError(QStringLiteral("offline"));
    }
    Task<void> disconnectAccount() override
    {
        ++disconnectCalls;
        emit callsChanged();
        setAuthState(ScrobbleAuthState::disconnected());
        co_return;
    }
    Task<void> updateNowPlaying(ScrobbleTrack) override { co_return; }
    Task<QList<ScrobbleResult>> scrobble(QList<ScrobbleTrack>) override { co_return QList<ScrobbleResult>{}; }
    Task<void> restoreSession() override { co_return; }

signals:
    void callsChanged();
    void released();

private:
    QString m_name;
};

} // namespace tamro::test
