/*
 * Models made by makeHome() and makeExplore() share one client, one action log and one navigation
 * path, so tests read results from the fixture and not from the model. A feed request waits in the
 * client until answerFeed() or failFeed() ends the latest one with the given name. Both then call
 * settle(), which runs the follow-up work and emits changed, so that QML rereads calls and
 * pending. Call reset() between tests, because the shared state carries over.
 */
#pragma once

// The feed pages' Qt Quick tests: real Home and Explore view models over a
// scripted client whose calls the test answers, with recording card actions
// and a stack the pages push onto.

#include "NavigationPath.h"
#include "feed/ExploreViewModel.h"
#include "feed/HomeViewModel.h"
#include "services/api/YTMusicError.h"
#include "support/ScriptedMusicClient.h"
#include "async/ManualClock.h"
#include "platform/NetworkMonitor.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>

namespace tamro::test {

class RecordingFeedActions : public FeedActionsPort
{
public:
    QStringList calls;
    void playSongWithRadio(const Song &song) override
    {
        // One call adds two entries, "intent" and then "radio:" with the video id, so a test that
        // counts or indexes calls must allow for both.
        calls.append(QStringLiteral("intent"));
        calls.append(QStringLiteral("radio:") + song.videoId);
    }
    void playPlaylist(const Playlist &playlist) override { calls.append(QStringLiteral("playlist:") + playlist.id); }
    void toggleLike(const Song &song, bool isLiked) override
    {
        // isLiked is the state before the toggle: a song already liked logs "unlike:", any other
        // logs "like:".
        calls.append((isLiked ? QStringLiteral("unlike:") : QStringLiteral("like:")) + song.videoId);
    }
    Task<void> prefetchImages(QList<QUrl> urls, QSizeF size, int maxConcurrent) override
    {
        // Three images at 160 by 160 with at most 4 at once log as "prefetch:3@160x160/4". The
        // URLs themselves are not recorded.
        calls.append(QStringLiteral("prefetch:%1@%2x%3/%4")
                         .arg(urls.size())
                         .arg(size.width())
                         .arg(size.height())
                         .arg(maxConcurrent));
        co_return;
    }
};

// Permits personal actions while reporting no favorites and no liked song, whatever was toggled
// before.
class AllowingAccount : public FeedAccountPort
{
public:
    bool allowsPersonalActions() const override { return true; }
    bool hasFavorites() const override { return false; }
    bool isLiked(const Song &) const override { return false; }
};

class FeedFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY changed)
    Q_PROPERTY(QStringList pending READ pending NOTIFY changed)
    Q_PROPERTY(int pushed READ pushed NOTIFY changed)

public:
    explicit FeedFixture(QObject *parent = nullptr) : QObject(parent)
    {
        // Only path changes notify by themselves. The recorder emits nothing, so a binding on
        // calls refreshes at the next settle() or reset().
        connect(&m_path, &NavigationPath::changed, this, &FeedFixture::changed);
    }

    QStringList calls() const { return m_actions.calls; }
    QStringList pending() const { return m_client.pending(); }
    int pushed() const { return m_path.depth(); }

    Q_INVOKABLE void reset()
    {
        m_actions.calls.clear();
        m_path.clear();
        setConnected(true);
        // Requests are cancelled while their entries are still held, and settle() lets the waiting
        // work finish before the list is cleared. Clearing first would leave nothing to cancel by
        // index.
        for (qsizetype i = 0; i < m_client.held.size(); ++i)
            m_client.cancel(i);
        settle();
        m_client.held.clear();
        emit changed();
    }
    Q_INVOKABLE QObject *makeHome()
    {
        // The fixture is the parent, so QML does not take ownership and reset() leaves the model
        // alive.
        auto *model = new HomeViewModel(FeedServices{&m_client, &m_actions, &m_account, &m_network}, this);
        model->setNavigationPath(&m_path);
        return model;
    }
    Q_INVOKABLE QObject *makeExplore()
    {
        // Explore gets no account and no network monitor, so setConnected() does not reach it.
        auto *model = new ExploreViewModel(FeedServices{&m_client, &m_actions, nullptr, nullptr}, this);
        model->setNavigationPath(&m_path);
        return model;
    }
    // Answers the last held first-page call with `shelves` shelves: a song
    // shelf of eight, a chart, and a shelf of an album, a playlist and a
    // mood category.
    Q_INVOKABLE void answerFeed(const QString &call, int shelves)
    {
        // With `shelves` 3, shelf 0 holds songs "v0-0" to "v0-7", shelf 1 has the same form with
        // the chart flag set, and shelf 2 is the mixed one. Shelves from index 3 on are plain song
        // shelves again, and 0 gives a response without sections.
        HomeResponse response;
        for (int s = 0; s < shelves; ++s) {
            HomeSection section{QStringLiteral("s%1").arg(s), QStringLiteral("Shelf %1").arg(s), {}, s == 1};
            if (s == 2) {
                Album album;
                album.id = QStringLiteral("MPREb_1");
                album.title = QStringLiteral("Album");
                Artist artist;
                artist.name = QStringLiteral("Band");
                album.artists = QList<Artist>{artist};
                Playlist playlist;
                playlist.id = QStringLiteral("PL1");
                playlist.title = QStringLiteral("Mix");
                // The mood category is wrapped as a playlist item just like "Mix"; only its id and
                // title set it apart.
                Playlist mood;
                mood.id = QStringLiteral("FEmusic_moods_and_genres_category");
                mood.title = QStringLiteral("Chill");
                section.items = {HomeSectionItem::album(album), HomeSectionItem::playlist(playlist),
                                 HomeSectionItem::playlist(mood)};
            } else {
                for (int i = 0; i < 8; ++i) {
                    Song song;
                    song.id = song.videoId = QStringLiteral("v%1-%2").arg(s).arg(i);
                    song.title = QStringLiteral("Song %1").arg(i + 1);
                    song.musicVideoType = MusicVideoType::atv;
                    // The address depends on the song's position alone, so song shelves share the
                    // same eight thumbnails.
                    song.thumbnailURL = QUrl(QStringLiteral("https://lh3.googleusercontent.com/%1=w60-h60").arg(i));
                    section.items.append(HomeSectionItem::song(song));
                }
            }
            response.sections.append(section);
        }
        m_client.answer(m_client.last(call), response);
        settle();
    }
    Q_INVOKABLE void failFeed(const QString &call, bool retryable)
    {
        // The two errors are of one kind and differ in message and status: 503 for the retryable
        // case, 404 for the other.
        m_client.fail(m_client.last(call),
                      std::make_exception_ptr(retryable ? YTMusicError::apiError(QStringLiteral("busy"), 503)
                                                        : YTMusicError::apiError(QStringLiteral("gone"), 404)));
        settle();
    }
    Q_INVOKABLE void setConnected(bool connected)
    {
        // This does not settle; a test that waits for queued reactions calls settle() afterwards.
        NetworkMonitor::Path path;
        path.satisfied = connected;
        m_network.updatePath(path);
    }
    Q_INVOKABLE int count(const QString &call) const { return m_client.count(call); }
    Q_INVOKABLE QString pushedKind() const
    {
        // The last value may only be read from a path that has one; an empty path gives an empty
        // string. A pushed playlist "PL1" without an author gives "playlist:PL1|".
        if (m_path.isEmpty())
            return {};
        const NavigationDestination &value = m_path.values().constLast();
        if (const auto *playlist = std::get_if<Playlist>(&value))
            return QStringLiteral("playlist:") + playlist->id + QLatin1Char('|')
                   + (playlist->author ? playlist->author->id : QString());
        return QStringLiteral("other");
    }
    Q_INVOKABLE void settle()
    {
        // Work due on the clock can post events, and events can queue more clock work, so the two
        // alternate for five rounds. Advancing by 0 ms leaves the time unchanged, so later timers
        // stay pending.
        for (int i = 0; i < 5; ++i) {
            m_clock.advance(std::chrono::milliseconds(0));
            QCoreApplication::processEvents();
        }
        emit changed();
    }
    Q_INVOKABLE QStringList accessibleActions(QObject *item) const
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        // An item without an accessible interface, or without actions, gives an empty list.
        return iface && iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList();
    }
    Q_INVOKABLE void doAccessibleAction(QObject *item, const QString &name)
    {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item); iface && iface->actionInterface())
            iface->actionInterface()->doAction(name);
        settle();
    }

signals:
    void changed();

private:
    // Members are built in declaration order: the clock must precede the client that refers to it,
    // and the resolver the path.
    ManualClock m_clock;
    ScriptedMusicClient m_client{m_clock};
    RecordingFeedActions m_actions;
    AllowingAccount m_account;
    NetworkMonitor m_network{NetworkMonitor::Backend::none};
    DestinationResolver m_resolver{DestinationResolver::Context{}};
    NavigationPath m_path{m_resolver};
};

} // namespace tamro::test
