#pragma once

// What every video feed page model shares: the loading state as the page
// reads it, the navigation path its cards push routes onto, and the hold a
// spawned task keeps its model by (async/TaskHold.h).
//
// The store owns its models through std::shared_ptr whose deleter calls
// deleteLater(): a task holds the store's reference until it ends, and a
// model the store has let go of starts no task. A model made otherwise (a
// test's local) is followed by a QPointer up to a task's first turn and must
// outlive its requests itself.

#include "NavigationPath.h"
#include "async/TaskHold.h"
#include "models/LoadingState.h"
#include "models/video/YouTubeRoute.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

namespace tamro {

class YouTubeClientProtocol;

class YouTubeFeedModel : public QObject, public std::enable_shared_from_this<YouTubeFeedModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the video page models")
    // LoadingState::Case as an int: idle 0, loading 1, loaded 2,
    // loadingMore 3, error 4.
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)

public:
    explicit YouTubeFeedModel(YouTubeClientProtocol *client, QObject *parent = nullptr);

    const LoadingState &loadingState() const { return m_loadingState; }
    // An equal state notifies nobody.
    void setLoadingState(const LoadingState &state);
    int loadingStateValue() const { return int(m_loadingState.kind()); }
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorRetryable() const;

    YouTubeClientProtocol *client() const { return m_client; }
    // The client, for a request; without one the request fails.
    YouTubeClientProtocol &requireClient() const;
    // Where card clicks push their routes; the store sets it.
    void setNavigationPath(NavigationPath *path) { m_path = path; }
    NavigationPath *navigationPath() const { return m_path; }

    // Makes a model owned by a shared pointer that deletes it with
    // deleteLater(), as the store holds its models. Let go, the model keeps
    // no client: its owner's client may go before the deferred delete, and
    // a request still to start (a posted task) then fails instead.
    template<class T, class... Args>
    static std::shared_ptr<T> makeShared(Args &&...args)
    {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T *model) {
            model->detachClient();
            model->deleteLater();
        });
    }
    // Drops the client: a request from now on fails. For a model whose
    // owner's client is going while a running task still holds the model.
    void detachClient() { m_client = nullptr; }

signals:
    void loadingStateChanged();

protected:
    // What a task spawned now holds the model by; not alive once the store
    // has let go of the model.
    TaskHold hold() { return TaskHold::of(*this); }
    // Spawns the model's own work under its hold: a model gone or let go of
    // by its first turn starts nothing.
    template<class F>
    auto spawnHeld(F makeTask)
    {
        return tamro::spawnHeld(*this, std::move(makeTask));
    }
    // Pushes the video's watch route onto the navigation path.
    void openRoute(const YouTubeRoute &route);
    // A failed first-page load: a cancelled one goes back to idle unlogged;
    // any other is logged as "`what`: description" and shown as the error.
    void failLoad(const std::exception_ptr &failure, const char *what);

private:
    YouTubeClientProtocol *m_client;
    LoadingState m_loadingState;
    QPointer<NavigationPath> m_path;
};

} // namespace tamro
