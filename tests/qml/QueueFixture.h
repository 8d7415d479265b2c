#pragma once

// Queue panels for the QML tests: each controller over its own player on a
// recording page, a sign-in stand-in and the recording menu environment.
// Rows are songs "v0".."vN" by "Artist N"; row 0's artists are left empty.

#include "../services/player/PlayerTestSupport.h"
#include "ItemMenuFakes.h"

#include "async/ManualClock.h"
#include "models/ServiceProtocols.h"
#include "queue/QueueListController.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QWheelEvent>

#include <map>
#include <memory>

namespace tamro::test {

class QueueFixture : public QObject
{
    Q_OBJECT

    class Auth final : public AuthStateSource
    {
    public:
        AuthState state = AuthState::loggedIn;
        bool guest = false;
        AuthState authState() const override { return state; }
        bool isGuestModeEnabled() const override { return guest; }
        quint64 accountIdentityGeneration() const override { return 0; }
        void sessionExpired() override {}
    };

    struct Rig
    {
        ManualClock clock;
        TempSettings prefs;
        FakePlayerWebView web;
        TestPlayerService player{*prefs.settings, web, Clock::system()};
        Auth auth;
        FakeEnvironment menus{clock};
    };

public:
    using QObject::QObject;

    // `songs` rows; `current` the row owning the playback (-1 none) while
    // `playing`; every third row from 2 suggested when `suggested`.
    Q_INVOKABLE QObject *makePanel(int songs, int current, bool playing, bool suggested, bool popup)
    {
        auto rig = std::make_unique<Rig>();
        QList<QueueEntry> entries;
        for (int i = 0; i < songs; ++i) {
            Song s = song(QStringLiteral("v%1").arg(i), QStringLiteral("Song %1").arg(i));
            if (i > 0)
                s.artists = {Artist{QString(), QStringLiteral("Artist %1").arg(i)}};
            s.duration = 185 + i;
            s.isExplicit = i == 1;
            entries.append(QueueEntry::make(s, suggested && i >= 2 && i % 3 == 2 ? QueueEntry::Source::suggested
                                                                               : QueueEntry::Source::queued));
        }
        rig->player.setQueue(entries);
        if (current >= 0) {
            rig->player.setCurrentTrack(*entries.at(current).song);
            rig->player.setActivePlaybackQueueEntryID(entries.at(current).id);
        }
        if (playing)
            rig->player.setState(PlaybackState(PlaybackState::Kind::playing));
        QueueListController::Services services;
        services.player = &rig->player;
        services.auth = &rig->auth;
        services.menus = &rig->menus;
        services.clock = &rig->clock;
        auto *panel = new QueueListController(services, popup ? QueueListController::DisplayMode::Popup
                                                              : QueueListController::DisplayMode::SidePanel,
                                              this);
        m_rigs[panel] = std::move(rig);
        return panel;
    }

    Q_INVOKABLE void setLiked(QObject *panel, const QString &videoId, bool liked)
    {
        if (liked)
            rig(panel).menus.liked.insert(videoId);
        else
            rig(panel).menus.liked.remove(videoId);
        controller(panel)->likesChanged();
    }
    Q_INVOKABLE void setSignedIn(QObject *panel, bool signedIn)
    {
        rig(panel).auth.state = signedIn ? AuthState::loggedIn : AuthState::loggedOut;
        controller(panel)->signInChanged();
    }
    Q_INVOKABLE void append(QObject *panel, const QString &videoId)
    {
        rig(panel).player.appendToQueue({song(videoId)});
    }
    Q_INVOKABLE QStringList order(QObject *panel) const
    {
        QStringList ids;
        for (const QueueEntry &entry : rig(panel).player.queueEntries())
            ids << entry.song->videoId;
        return ids;
    }
    Q_INVOKABLE int reservations(QObject *panel) const
    {
        return int(rig(panel).player.musicPlaybackReservationGeneration());
    }
    Q_INVOKABLE QString displayMode(QObject *panel) const
    {
        return rig(panel).prefs.settings->value(QStringLiteral("tamro.queue.displayMode")).toString();
    }
    Q_INVOKABLE void advance(QObject *panel, int milliseconds)
    {
        rig(panel).clock.advance(std::chrono::milliseconds(milliseconds));
    }
    // One touchpad wheel event at (x, y) of `list`: phase 0 none, 1 began,
    // 2 changed, 3 ended.
    Q_INVOKABLE bool wheel(QQuickItem *list, qreal x, qreal y, int phase, qreal dx, qreal dy)
    {
        static const Qt::ScrollPhase phases[] = {Qt::NoScrollPhase, Qt::ScrollBegin, Qt::ScrollUpdate, Qt::ScrollEnd};
        const QPointF local(x, y);
        QWheelEvent event(local, list->mapToGlobal(local), QPoint(int(dx), int(dy)), QPoint(int(dx), int(dy)),
                          Qt::NoButton, Qt::NoModifier, phases[phase], false);
        QCoreApplication::sendEvent(list, &event);
        return event.isAccepted();
    }

private:
    Rig &rig(QObject *panel) const { return *m_rigs.at(panel); }
    static QueueListController *controller(QObject *panel) { return qobject_cast<QueueListController *>(panel); }

    std::map<QObject *, std::unique_ptr<Rig>> m_rigs;
};

} // namespace tamro::test
