#pragma once

// The Shorts page's pager: which short it rests on, which page shows the
// live surface, and playback as the user moves. The first load plays the
// first short once (unless the user scrolled first); resting on a short
// plays it unless it already is the player's video; leaving the page stops
// a short of this page that plays inline, and nothing else.

#include "NavigationPath.h"
#include "YouTubeContentController.h"
#include "YouTubeShortsViewModel.h"
#include "async/KeyedTask.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class YouTubePlayerService;

class YouTubeShortsPager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tamro::YouTubeShortsViewModel *model READ model WRITE setModel NOTIFY modelChanged)
    // The video mode's root, for the playback service and the sign-in state.
    Q_PROPERTY(tamro::YouTubeContentController *content READ content WRITE setContent NOTIFY contentChanged)
    // The short the pager rests on; "" for none. Setting another one plays it.
    Q_PROPERTY(QString currentShortId READ currentShortId WRITE setCurrentShortId NOTIFY currentShortIdChanged)
    // The short whose page holds the live surface: the player's video while
    // it plays inline; "" for none.
    Q_PROPERTY(QString presentedShortId READ presentedShortId NOTIFY presentedShortIdChanged)
    // The live surface's watch-surface target (the playback service).
    Q_PROPERTY(QObject *player READ playerObject NOTIFY contentChanged)

public:
    explicit YouTubeShortsPager(QObject *parent = nullptr);
    ~YouTubeShortsPager() override;

    YouTubeShortsViewModel *model() const { return m_model; }
    void setModel(YouTubeShortsViewModel *model);
    YouTubeContentController *content() const { return m_content; }
    void setContent(YouTubeContentController *content);
    QString currentShortId() const { return m_currentShortId; }
    void setCurrentShortId(const QString &shortId);
    QString presentedShortId() const;
    QObject *playerObject() const;

    // The page came on screen (or got another model): clear the current
    // short, load, then play the first short.
    Q_INVOKABLE void appeared();
    // The page left the screen: stop a short of this page playing inline.
    Q_INVOKABLE void disappeared();

    // One page per wheel gesture: the step (−1, 0 or +1) of a wheel event
    // with its vertical delta, scroll phase (Qt::ScrollPhase) and time in
    // milliseconds. A gesture starts with a begin phase, or without phases
    // after 150 ms without wheel events; only its first move steps.
    Q_INVOKABLE int wheelStep(double deltaY, int phase, double timeMilliseconds);

    void play(const QString &shortId);
    void stopIfPlayingShort();

signals:
    void modelChanged();
    void contentChanged();
    void currentShortIdChanged();
    void presentedShortIdChanged();

private:
    YouTubePlayerService *player() const;
    Task<void> appear(QPointer<YouTubeShortsViewModel> model);

    QPointer<YouTubeShortsViewModel> m_model;
    QPointer<YouTubeContentController> m_content;
    QString m_currentShortId;
    bool m_gestureStepped = false;
    double m_lastWheelTime = -1e9;
    QList<QMetaObject::Connection> m_playerConnections;
    KeyedTask<const void *> m_appearTask;
};

} // namespace tamro
