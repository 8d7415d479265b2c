#pragma once

// The interface of one scrobbling service. The coordinator and the settings
// pane know services only through it and through the list the application
// builds at launch. Main thread only.

#include "async/Task.h"
#include "services/scrobbling/ScrobbleTypes.h"

#include <QList>
#include <QObject>

namespace tamro {

class ScrobbleService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString serviceName READ serviceName CONSTANT)
    Q_PROPERTY(tamro::ScrobbleAuthState authState READ authState NOTIFY authStateChanged)

public:
    // Stable display name; also the key of the service's enabled flag in
    // "settings.enabledServices" and the identity of its settings row.
    virtual QString serviceName() const = 0;
    ScrobbleAuthState authState() const { return m_authState; }

    // Starts connecting the user's account; returns once the user has been
    // sent to the approval page. The outcome arrives through authState().
    // Throws when the attempt cannot even start.
    virtual Task<void> authenticate() = 0;
    // Forgets the connection and stops a waiting attempt; never throws.
    // (Not `disconnect`: that would hide QObject's own.)
    virtual Task<void> disconnectAccount() = 0;
    virtual Task<void> updateNowPlaying(ScrobbleTrack track) = 0;
    // One result per input track, in input order. Not connected: throws
    // sessionExpired before looking at the input; empty input: empty result.
    virtual Task<QList<ScrobbleResult>> scrobble(QList<ScrobbleTrack> tracks) = 0;
    // Reinstates a connection stored by an earlier run; stays disconnected
    // when nothing usable is stored. Never throws.
    virtual Task<void> restoreSession() = 0;

signals:
    void authStateChanged();

protected:
    explicit ScrobbleService(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    // Notifies only on a change.
    void setAuthState(ScrobbleAuthState state)
    {
        if (state == m_authState)
            return;
        m_authState = std::move(state);
        emit authStateChanged();
    }

private:
    ScrobbleAuthState m_authState;
};

} // namespace tamro
