/*
 * Connects a QML test to a SearchViewModel by way of shared fakes. A request the model makes waits
 * in the client's held list until the test answers or fails it by name; the fixture then runs
 * settle(), so the work that follows is under way before control returns to QML. Navigation goes
 * to one path and recorded actions to one list, and `changed` makes QML read `calls`, `pending`
 * and `pushed` again. Clock, client, path and account serve each model made here, so tests call
 * reset() between them.
 */
#pragma once

// The search page's Qt Quick tests: a real search view model over a scripted
// client whose calls the test answers on a manual clock, recording card
// actions, a switchable account and network, and a stack the page pushes onto.

#include "FeedFixture.h"
#include "ItemMenuFakes.h"
#include "search/SearchViewModel.h"
#include "services/likes/SongLikeStatusManager.h"

#include <QCoreApplication>
#include <QPointer>

namespace tamro::test {

class SwitchableAccount : public FeedAccountPort
{
public:
    // Setting this tells no listener; whoever flips it must also emit changed(), as setSignedIn()
    // does.
    bool allows = true;
    bool allowsPersonalActions() const override { return allows; }
    bool hasFavorites() const override { return false; }
    bool isLiked(const Song &) const override { return false; }
};

class SearchFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY changed)
    Q_PROPERTY(QStringList pending READ pending NOTIFY changed)
    Q_PROPERTY(int pushed READ pushed NOTIFY changed)

public:
    explicit SearchFixture(QObject *parent = nullptr) : QObject(parent)
    {
        // Pushes and pops come from the model, not from a method here, so `pushed` depends on this
        // forwarding to refresh.
        connect(&m_path, &NavigationPath::changed, this, &SearchFixture::changed);
        m_likes.setClient(&m_client);
        m_likes.setActiveAccountID(QStringLiteral("A"));
        m_menus.likes = &m_likes;
    }

    // Nothing here ties a newly recorded action to `changed`: a binding on `calls` catches up at
    // the next settle(), reset() or path change.
    QStringList calls() const { return m_actions.calls; }
    QStringList pending() const { return m_client.pending(); }
    int pushed() const { return m_path.depth(); }

    Q_INVOKABLE void reset()
    {
        m_actions.calls.clear();
        m_path.clear();
        setConnected(true);
        setSignedIn(true);
        // The last test's models go with its pages.
        for (const QPointer<QObject> &model : std::as_const(m_models)) {
            // deleteLater() only queues the deletion, so the models still exist while their calls
            // are cancelled below. The QPointer reads null for a model already destroyed
            // elsewhere.
            if (model)
                model->deleteLater();
        }
        m_models.clear();
        for (qsizetype i = 0; i < m_client.held.size(); ++i)
            m_client.cancel(i);
        // Runs before the held list is emptied, so tasks waiting on a cancelled call can finish
        // while its entry is still there.
        settle();
        m_client.held.clear();
        // settle() emitted while the list was still filled; this second signal has the properties
        // read after it was emptied.
        emit changed();
    }
    // The model is a child of the fixture, which keeps the QML engine from taking ownership of the
    // returned object and collecting it.
    Q_INVOKABLE QObject *makeSearch()
    {
        SearchServices services{&m_client, &m_actions, &m_account, &m_network, {}, &m_clock, &m_menus};
        // Lands in the same list as the card actions, so their relative order can be checked: song
        // "s1" played alone adds "play:s1".
        services.playAlone = [this](const Song &song) { m_actions.calls.append(QStringLiteral("play:") + song.videoId); };
        auto *model = new SearchViewModel(std::move(services), this);
        model->setNavigationPath(&m_path);
        m_models.append(model);
        return model;
    }
    // Lets time pass on the model's clock.
    Q_INVOKABLE void wait(int milliseconds)
    {
        // Tasks the test's keys started begin their sleeps first.
        settle();
        m_clock.advance(std::chrono::milliseconds(milliseconds));
        // The advance wakes the sleeps that are due; this lets the work they resume run before the
        // test looks.
        settle();
    }
    Q_INVOKABLE void settle()
    {
        // One round is not enough for a chain: a resumed task may post another event or begin a
        // zero-length sleep, which the next round picks up. Advancing by 0 leaves the time
        // unchanged, so longer sleeps stay pending.
        for (int i = 0; i < 6; ++i) {
            m_clock.advance(std::chrono::milliseconds(0));
            QCoreApplication::processEvents();
        }
        emit changed();
    }
    Q_INVOKABLE int count(const QString &call) const { return m_client.count(call); }
    // The held calls as "name(text)", in order.
    Q_INVOKABLE QStringList heldCalls() const
    {
        QStringList calls;
        // Arguments are joined by a bare comma: a call "find" with "a" and "b" reads "find(a,b)",
        // and one without arguments "find()".
        for (const auto &call : m_client.held)
            calls.append(call->name + QLatin1Char('(') + call->args.join(QLatin1Char(',')) + QLatin1Char(')'));
        return calls;
    }
    // The text the last call of that name was made with.
    Q_INVOKABLE QString argument(const QString &call) const
    {
        // A negative index means no such call. The result is empty both then and when the call had
        // no arguments; heldCalls() tells the two apart.
        const qsizetype index = m_client.last(call);
        return index < 0 || m_client.held[index]->args.isEmpty() ? QString() : m_client.held[index]->args.first();
    }
    Q_INVOKABLE void answerSuggestions(const QStringList &texts)
    {
        QList<SearchSuggestion> suggestions;
        // The id is the list's size before the append, so texts "x" and "y" become s0 and s1.
        for (const QString &text : texts)
            suggestions.append({QStringLiteral("s%1").arg(suggestions.size()), text});
        // A suggestions call must have been made before this. Only the latest is answered, which
        // lets a test leave an older one waiting.
        m_client.answer(m_client.last(QStringLiteral("getSearchSuggestions")), suggestions);
        settle();
    }
    // One result of every kind, in the order of the kinds: an explicit song,
    // a video, an album, an audiobook, an artist, a profile, a playlist, a
    // show and an episode.
    Q_INVOKABLE void answerEveryKind(const QString &call, const QString &token = {})
    {
        SearchResponse response;
        Song explicitSong = song(QStringLiteral("s1"), QStringLiteral("Explicit Song"));
        explicitSong.isExplicit = true;
        response.items.append(SearchResultItem::song(explicitSong));
        response.items.append(SearchResultItem::video(song(QStringLiteral("v1"), QStringLiteral("A Video"))));
        Album album;
        album.id = QStringLiteral("MPREb_album");
        album.title = QStringLiteral("An Album");
        Artist band;
        band.name = QStringLiteral("Band");
        album.artists = QList<Artist>{band};
        response.items.append(SearchResultItem::album(album));
        Album book = album;
        book.id = QStringLiteral("MPREb_book");
        book.title = QStringLiteral("A Book");
        // The book starts as a copy of the album; resetting leaves the artists absent, which
        // differs from an empty list.
        book.artists.reset();
        response.items.append(SearchResultItem::audiobook(book));
        Artist artist;
        artist.id = QStringLiteral("UCartist");
        artist.name = QStringLiteral("An Artist");
        response.items.append(SearchResultItem::artist(artist));
        // Copied from the artist, so apart from id and name only the kind of the result tells the
        // two apart.
        Artist profile = artist;
        profile.id = QStringLiteral("UCprofile");
        profile.name = QStringLiteral("A Profile");
        response.items.append(SearchResultItem::profile(profile));
        Playlist playlist;
        playlist.id = QStringLiteral("PLlist");
        playlist.title = QStringLiteral("A Playlist");
        response.items.append(SearchResultItem::playlist(playlist));
        PodcastShow show;
        show.id = QStringLiteral("MPSPPshow");
        show.title = QStringLiteral("A Show");
        response.items.append(SearchResultItem::podcastShow(show));
        PodcastEpisode episode;
        episode.id = QStringLiteral("ep1");
        episode.title = QStringLiteral("An Episode");
        response.items.append(SearchResultItem::podcastEpisode(episode));
        // An empty argument leaves the response's token untouched instead of storing an empty
        // string as one.
        if (!token.isEmpty())
            response.continuationToken = token;
        m_client.answer(m_client.last(call), response);
        settle();
    }
    // `count` songs "<prefix> N" and, when given, a further page's token.
    Q_INVOKABLE void answerSongs(const QString &call, int count, const QString &prefix, const QString &token = {})
    {
        SearchResponse response;
        // Ids have no space and titles do: prefix "Hit" with count 2 gives Hit0 "Hit 0" and Hit1
        // "Hit 1". Numbering restarts at 0 on each call, so a further page needs another prefix to
        // have ids of its own.
        for (int i = 0; i < count; ++i)
            response.items.append(
                SearchResultItem::song(song(prefix + QString::number(i), prefix + QLatin1Char(' ') + QString::number(i))));
        if (!token.isEmpty())
            response.continuationToken = token;
        m_client.answer(m_client.last(call), response);
        settle();
    }
    Q_INVOKABLE void fail(const QString &call)
    {
        // Fails the latest call of that name as a service answering HTTP 503 would; the exception
        // pointer carries the typed error.
        m_client.fail(m_client.last(call), std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("busy"), 503)));
        settle();
    }
    Q_INVOKABLE void setConnected(bool connected)
    {
        NetworkMonitor::Path path;
        path.satisfied = connected;
        m_network.updatePath(path);
    }
    Q_INVOKABLE void setSignedIn(bool signedIn)
    {
        // The flag is set before the signal, so a listener that asks allowsPersonalActions() at
        // once gets the new answer.
        m_account.allows = signedIn;
        emit m_account.changed();
    }
    Q_INVOKABLE QString pushedValue() const
    {
        // An empty path gives "", while a value of a type not listed below gives "other".
        if (m_path.isEmpty())
            return {};
        const NavigationDestination &value = m_path.values().constLast();
        // The bar is there even without an author: the playlist of answerEveryKind() reads
        // "playlist:PLlist|".
        if (const auto *playlist = std::get_if<Playlist>(&value))
            return QStringLiteral("playlist:") + playlist->id + QLatin1Char('|')
                   + (playlist->author ? playlist->author->id : QString());
        if (const auto *artist = std::get_if<Artist>(&value))
            return QStringLiteral("artist:") + artist->id;
        if (const auto *show = std::get_if<PodcastShow>(&value))
            return QStringLiteral("show:") + show->id;
        return QStringLiteral("other");
    }

signals:
    void changed();

private:
    static Song song(const QString &id, const QString &title)
    {
        Song s;
        s.id = s.videoId = id;
        s.title = title;
        return s;
    }

    // Declared ahead of the menus and the client, which are built on it; members are destroyed in
    // reverse, so it also outlives them.
    ManualClock m_clock;

    FakeEnvironment m_menus{m_clock};
    ScriptedMusicClient m_client{m_clock};
    // Declared after m_client, so it is destroyed before the client it points to.
    SongLikeStatusManager m_likes;
    RecordingFeedActions m_actions;
    SwitchableAccount m_account;
    NetworkMonitor m_network{NetworkMonitor::Backend::none};
    // An empty context gives the resolver no view model factory; tests check the path's depth and
    // top value instead of a built page.
    DestinationResolver m_resolver{DestinationResolver::Context{}};
    NavigationPath m_path{m_resolver};
    QList<QPointer<QObject>> m_models;
};

} // namespace tamro::test
