#pragma once

// Queue panels for the QML tests: each controller over its own player on a
// recording page, a sign-in stand-in, a like store of its own (scope "A",
// a scripted client) and the recording menu environment reading it.
// Rows are songs "v0".."vN" by "Artist N"; row 0's artists are left empty.
// Thumbnails come from the fixture's image source while `useImages` is on:
// each song's a colour of its own, held back on request.

#include "../services/images/FakeImageSource.h"
#include "../services/player/PlayerTestSupport.h"
#include "ItemMenuFakes.h"
#include "support/ScriptedMusicClient.h"

#include "viewmodels/CachedAsyncImage.h"
#include "viewmodels/SongThumbnailModel.h"
#include "async/ManualClock.h"
#include "models/ServiceProtocols.h"
#include "queue/QueueListController.h"
#include "platform/dialogs/DialogPresenter.h"
#include "services/likes/SongLikeStatusManager.h"

#include <QColor>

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

    // The rows' like state is the like store's, as in the app.
    class Menus final : public FakeEnvironment
    {
    public:
        using FakeEnvironment::FakeEnvironment;
        bool isLiked(const Song &song) const override { return likes && likes->isLiked(song); }
    };

    struct Rig
    {
        Rig()
        {
            likes.setClient(&client);
            likes.setActiveAccountID(QStringLiteral("A"));
            menus.likes = &likes;
        }
        ~Rig() { likes.setClient(nullptr); }

        ManualClock clock;
        TempSettings prefs;
        FakePlayerWebView web;
        TestPlayerService player{*prefs.settings, web, Clock::system()};
        Auth auth;
        ScriptedMusicClient client{clock};
        SongLikeStatusManager likes;
        Menus menus{clock};
    };

public:
    using QObject::QObject;
    ~QueueFixture() override
    {
        if (m_usesImages)
            CachedAsyncImage::setImageSource(nullptr);
    }

    // Drops every panel made so far with its rig, once their views are gone
    // and while the application still runs: the like writes a click left
    // waiting on a rig's clock end first.
    Q_INVOKABLE void reset()
    {
        for (auto &[panel, rig] : m_rigs)
            rig->clock.advance(std::chrono::seconds(10));
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        for (auto &[panel, rig] : m_rigs)
            delete panel;
        m_rigs.clear();
    }

    // The song every row of a panel shows for `videoId`.
    static Song rowSong(const QString &videoId, const QString &title)
    {
        Song s = song(videoId, title);
        s.thumbnailURL = QUrl(QStringLiteral("https://img.example/queue/%1.jpg").arg(videoId));
        return s;
    }
    // The URL a row asks the image source for.
    static QUrl thumbnailUrl(const QString &videoId)
    {
        const SongThumbnailSource source
            = SongThumbnailSource::forSong(rowSong(videoId, {}), SongThumbnailModel::hosts());
        return source.activeURL(std::nullopt).value_or(QUrl());
    }

    // `songs` rows; `current` the row owning the playback (-1 none) while
    // `playing`; every third row from 2 suggested when `suggested`.
    Q_INVOKABLE QObject *makePanel(int songs, int current, bool playing, bool suggested, bool popup)
    {
        auto rig = std::make_unique<Rig>();
        QList<QueueEntry> entries;
        for (int i = 0; i < songs; ++i) {
            Song s = rowSong(QStringLiteral("v%1").arg(i), QStringLiteral("Song %1").arg(i));
            m_images.images.insert(thumbnailUrl(s.videoId), solid(QColor::fromHsv((i * 47) % 360, 150, 200)));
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
        // As the app wires it: a rating from anywhere reaches the rows.
        connect(&rig->likes, &SongLikeStatusManager::cacheGenerationChanged, panel, &QueueListController::likesChanged);
        connect(&rig->likes, &SongLikeStatusManager::lastLikeEventChanged, panel, &QueueListController::likesChanged);
        m_rigs[panel] = std::move(rig);
        return panel;
    }

    // A rating the service reported, as another view's rating shows it.
    Q_INVOKABLE void setLiked(QObject *panel, const QString &videoId, bool liked)
    {
        rig(panel).likes.setStatus(liked ? LikeStatus::like : LikeStatus::indifferent, videoId);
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
    // Row `row` keeps its entry id and now holds the song `videoId`.
    Q_INVOKABLE void replaceSong(QObject *panel, int row, const QString &videoId)
    {
        QList<QueueEntry> entries = rig(panel).player.queueEntries();
        entries[row].song = SharedSong(rowSong(videoId, QStringLiteral("Song ") + videoId));
        rig(panel).player.setQueue(entries);
    }
    // The queue replaced by new entries of the songs `videoIds`.
    Q_INVOKABLE void replaceQueue(QObject *panel, const QStringList &videoIds)
    {
        QList<QueueEntry> entries;
        for (const QString &videoId : videoIds)
            entries.append(QueueEntry::make(rowSong(videoId, QStringLiteral("Song ") + videoId)));
        rig(panel).player.setQueue(entries);
    }

    // The alerts' texts of saving the panel's queue as `name` through the
    // footer's dialog, the account write answering at once.
    Q_INVOKABLE QStringList saveAlertTexts(QObject *panel, const QString &name)
    {
        class Answering final : public DialogPresenter
        {
        public:
            QString name;
            QStringList texts;
            Task<AlertAnswer> present(Alert alert) override
            {
                texts << alert.text;
                co_return AlertAnswer{0, name};
            }
        } dialogs;
        dialogs.name = name;
        Rig &r = rig(panel);
        QueueFooterController footer(QueueFooterController::Services{
            &r.player, &r.auth, &dialogs,
            [](QString, QList<Song>, MusicAccountMutationOwner) -> Task<Playlist> { co_return Playlist{}; }});
        footer.presentSaveQueueAsPlaylistDialog();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        return dialogs.texts;
    }

    // Thumbnails from this fixture's source (on) or the shared cache (off);
    // turning off lets every held load end.
    Q_INVOKABLE void useImages(bool on)
    {
        if (!on)
            m_images.releaseAll();
        m_usesImages = on;
        CachedAsyncImage::setImageSource(on ? &m_images : nullptr);
    }
    // `videoId`'s thumbnail: `color`, held back until released when `held`.
    Q_INVOKABLE void setThumbnail(const QString &videoId, const QColor &color, bool held)
    {
        const QUrl url = thumbnailUrl(videoId);
        m_images.images.insert(url, solid(color));
        if (held)
            m_images.held.insert(url);
        else
            m_images.release(url);
    }
    Q_INVOKABLE void releaseThumbnail(const QString &videoId) { m_images.release(thumbnailUrl(videoId)); }
    Q_INVOKABLE int heldLoads() const { return m_images.waiting(); }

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
    static QImage solid(const QColor &color)
    {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    Rig &rig(QObject *panel) const { return *m_rigs.at(panel); }
    static QueueListController *controller(QObject *panel) { return qobject_cast<QueueListController *>(panel); }

    FakeImageSource m_images;
    bool m_usesImages = false;
    std::map<QObject *, std::unique_ptr<Rig>> m_rigs;
};

} // namespace tamro::test
