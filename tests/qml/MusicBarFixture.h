/*
 * Gives each Qt Quick case a new bar model over a new player, whose page is a fake that records
 * calls. Cases change the player through its own setters, while sign-in and segments live in two
 * small sources that every model shares. Those sources hold plain data, so a writer stores the
 * value first and emits the signal second. Replaced models are kept until the fixture goes, since
 * QML may still read them.
 */
#pragma once

// The music bar over the real player on a recording page, for the Qt Quick
// tests: a model per test, and the few knobs the cases turn (track, state,
// ad, modes, sign-in, segments, video).

#include "PlayerBarModel.h"
#include "../services/player/PlayerTestSupport.h"
#include "models/ServiceProtocols.h"
#include "services/scrobbling/MixTracklist.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace tamro::test {

class MusicBarAuth final : public QObject, public AuthStateSource
{
    Q_OBJECT
public:
    AuthState state = AuthState::loggedOut;
    AuthState authState() const override { return state; }
    bool isGuestModeEnabled() const override { return false; }
    quint64 accountIdentityGeneration() const override { return 0; }
    void sessionExpired() override {}
signals:
    void stateChanged();
};

class MusicBarTracklist final : public QObject
{
    Q_OBJECT
public:
    // Empty means no segments; assigning it emits nothing.
    std::optional<MixTracklist> list;
signals:
    void tracklistChanged();
};

class MusicBarFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *model READ model NOTIFY modelChanged)
    Q_PROPERTY(int loadedVideos READ loadedVideos)

public:
    // Resetting here means the model already exists when QML first reads it.
    explicit MusicBarFixture(QObject *parent = nullptr) : QObject(parent) { reset(); }

    QObject *model() const { return m_model.get(); }
    // Counts the recorded calls containing "loadVideo(" on the current page, so it starts again
    // from zero after a reset. The property has no notify signal: a binding won't follow it, and a
    // case has to read it anew.
    int loadedVideos() const { return int(m_web ? m_web->calls.filter(QStringLiteral("loadVideo(")).size() : 0); }

    // A fresh player and bar, no track, signed out.
    Q_INVOKABLE void reset()
    {
        // A bar in the scene may still read the old model until it rebinds.
        if (m_model) {
            m_model->setShown(false);
            // All four move together because the model uses the player, and the player uses the
            // page and the settings. The move leaves the members null, so the assignments below
            // destroy nothing. On the constructor's call there is no model yet and this is
            // skipped.
            m_retired.push_back({std::move(m_model), std::move(m_player), std::move(m_web), std::move(m_prefs)});
        }
        // Page and settings come first, as the player takes references to both; the model comes
        // last, over the finished player.
        m_web = std::make_unique<FakePlayerWebView>();
        m_prefs = std::make_unique<TempSettings>();
        m_player = std::make_unique<TestPlayerService>(*m_prefs->settings, *m_web);
        m_model = std::make_unique<PlayerBarModel>(
            *m_player, &m_auth,
            PlayerBarTracklist{&m_tracklist, [this]() -> const MixTracklist * {
                                   // Looked up at each call, so one model sees lists set later.
                                   // The pointer leads into the optional and is stale once the
                                   // list is reset or replaced.
                                   return m_tracklist.list ? &*m_tracklist.list : nullptr;
                               }});
        m_tracklist.list.reset();
        m_model->setNavigation({[](const Artist &) {}, [](const Playlist &) {}});
        // Emitted only when the new model is complete, as bindings read it again at once.
        emit modelChanged();
    }
    Q_INVOKABLE void play(const QString &title, const QString &artist, double duration, double progress)
    {
        // The id is the one setSegments gives its list, so the segments belong to this track.
        Song song = test::song(QStringLiteral("video-0"), title);
        Artist a;
        a.id = QStringLiteral("UCartist");
        a.name = artist;
        song.artists = {a};
        m_player->setCurrentTrack(song);
        m_player->setDuration(duration);
        m_player->setProgress(progress);
        m_player->setState(PlaybackState::Kind::playing);
    }
    Q_INVOKABLE void setPaused() { m_player->setState(PlaybackState::Kind::paused); }
    Q_INVOKABLE void setError(const QString &message) { m_player->setState(PlaybackState::error(message)); }
    Q_INVOKABLE void setAd(bool on) { m_player->setIsShowingAd(on); }
    Q_INVOKABLE void setProgress(double seconds) { m_player->setProgress(seconds); }
    Q_INVOKABLE void setVolume(double volume) { m_player->storeVolume(volume); }
    Q_INVOKABLE double playerVolume() const { return m_player->volume(); }
    Q_INVOKABLE void setSmartShuffle() { m_player->storeShuffleMode(ShuffleMode::smart); }
    Q_INVOKABLE void setHasVideo(bool on) { m_player->setCurrentTrackHasVideo(on); }
    Q_INVOKABLE bool showVideo() const { return m_player->showVideo(); }
    Q_INVOKABLE bool showLyrics() const { return m_player->showLyrics(); }
    Q_INVOKABLE bool showQueue() const { return m_player->showQueue(); }
    Q_INVOKABLE void setSignedIn(bool on)
    {
        m_auth.state = on ? AuthState::loggedIn : AuthState::loggedOut;
        emit m_auth.stateChanged();
    }
    // `count` sub-tracks spread over the duration.
    Q_INVOKABLE void setSegments(int count)
    {
        QList<MixTrackEntry> entries;
        // Call play first, since the starts derive from the player's current duration. With 300
        // seconds and a count of 3 they are 0, 100 and 200; the double operand comes first, so
        // nothing is rounded to whole seconds. A count of 0 stores a list without entries, which
        // is not the same as no list.
        const double duration = m_player->duration();
        for (int i = 0; i < count; ++i)
            entries.append(MixTrackEntry::make(duration * i / count, std::nullopt,
                                               QStringLiteral("Part %1").arg(i + 1),
                                               QStringLiteral("Artist %1").arg(i + 1),
                                               MixTrackEntry::Source::chapters));
        m_tracklist.list.emplace(QStringLiteral("video-0"), entries, MixTrackEntry::Source::chapters, true);
        emit m_tracklist.tracklistChanged();
    }

signals:
    void modelChanged();

private:
    // This and the tracklist are declared ahead of the models, current and retired, which hold
    // their addresses and so are destroyed earlier.
    MusicBarAuth m_auth;
    MusicBarTracklist m_tracklist;
    std::unique_ptr<FakePlayerWebView> m_web;
    std::unique_ptr<TempSettings> m_prefs;
    std::unique_ptr<TestPlayerService> m_player;
    std::unique_ptr<PlayerBarModel> m_model;
    struct Retired
    {
        std::unique_ptr<PlayerBarModel> model;
        std::unique_ptr<TestPlayerService> player;
        std::unique_ptr<FakePlayerWebView> web;
        std::unique_ptr<TempSettings> prefs;
    };
    // Grows by one entry per reset. Growth moves the pointers, not the objects, so a model QML
    // still holds keeps its address.
    std::vector<Retired> m_retired;
};

} // namespace tamro::test
