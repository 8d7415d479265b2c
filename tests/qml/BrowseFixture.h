/*
 * Runs the browse and podcast pages against one held-call client and turns what they do into
 * strings that QML can compare. A make method creates a page, an answer or fail method completes
 * its latest request and calls settle(), and the results show up in calls, pushed and
 * pushedValue(). Playback callbacks append to m_queued, while card actions are recorded by
 * m_actions. Pages share the client, account, network and path, so reset() belongs between tests,
 * and an answer must follow the request it is for.
 */
#pragma once

// The browse pages' Qt Quick tests: real Charts, Moods & Genres, category
// and History view models over a scripted client whose calls the test
// answers, with recording card actions, a recording queue player and a
// stack the pages push onto.

#include "FeedFixture.h"
#include "browse/HistoryViewModel.h"
#include "browse/MoodCategoryViewModel.h"
#include "feed/BrowseFeedViewModel.h"
#include "podcasts/AllEpisodesController.h"
#include "podcasts/PodcastShowController.h"
#include "podcasts/PodcastsViewModel.h"

namespace tamro::test {

// Pages made here are children of the fixture, which keeps them out of the QML engine's ownership.
class BrowseFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY changed)
    Q_PROPERTY(int pushed READ pushed NOTIFY changed)

public:
    explicit BrowseFixture(QObject *parent = nullptr) : QObject(parent)
    {
        connect(&m_path, &NavigationPath::changed, this, &BrowseFixture::changed);
    }

    // Card actions come first, then playback entries, so the order between the two groups is not
    // the order in which they happened. Within a group it is.
    QStringList calls() const { return m_actions.calls + m_queued; }
    int pushed() const { return m_path.depth(); }

    Q_INVOKABLE void reset()
    {
        m_actions.calls.clear();
        m_queued.clear();
        m_path.clear();
        // A test may have gone offline, so the connection is restored before the next page is
        // made.
        setConnected(true);
        // Calls are cancelled by index and given their turns by settle() before the list is
        // cleared; the other order would drop them uncancelled.
        for (qsizetype i = 0; i < m_client.held.size(); ++i)
            m_client.cancel(i);
        settle();
        m_client.held.clear();
        emit changed();
    }
    Q_INVOKABLE QObject *makeCharts() { return withPath(new ChartsViewModel(services(), this)); }
    Q_INVOKABLE QObject *makeMoods() { return withPath(new MoodsAndGenresViewModel(services(), this)); }
    Q_INVOKABLE QObject *makeCategory()
    {
        return withPath(new MoodCategoryViewModel(MoodCategory{QStringLiteral("FEmusic_moods_and_genres_category"),
                                                               QStringLiteral("chill"), QStringLiteral("Chill"),
                                                               std::nullopt},
                                                  services(), this));
    }
    Q_INVOKABLE QObject *makeHistory()
    {
        // The last two services are left empty at first; playQueue is then set by name, because
        // its lambda needs this.
        HistoryServices services{&m_client, &m_network, &m_clock, {}, {}};
        services.playQueue = [this](QList<Song> songs, int index) {
            QStringList ids;
            for (const Song &song : songs)
                ids.append(song.videoId);
            // Ids are joined by commas with the start index after the at sign: songs v0-0 and v0-1
            // started at the second read "queue:v0-0,v0-1@1".
            m_queued.append(QStringLiteral("queue:%1@%2").arg(ids.join(QLatin1Char(','))).arg(index));
            emit changed();
        };
        auto *model = new HistoryViewModel(std::move(services), this);
        model->setNavigationPath(&m_path);
        return model;
    }

    Q_INVOKABLE QObject *makePodcasts()
    {
        auto *model = new PodcastsViewModel(&m_client, &m_network, [this](const Song &song) {
            // Fields are the video id, first artist's id, first artist's name and whether a music
            // video type is set. With no artists and no type, ep0 reads "play:ep0|||untyped"; the
            // check on artists keeps index 0 from being read on an empty list.
            m_queued.append(QStringLiteral("play:%1|%2|%3|%4")
                                .arg(song.videoId, song.artists.isEmpty() ? QString() : song.artists[0].id,
                                     song.artists.isEmpty() ? QString() : song.artists[0].name,
                                     song.musicVideoType ? QStringLiteral("typed") : QStringLiteral("untyped")));
            emit changed();
        });
        // The account key is a fixed string, and the first argument is deliberately null, so the
        // page runs with nothing behind it.
        model->configure(nullptr, QStringLiteral("acct"));
        model->setNavigationPath(&m_path);
        return model;
    }
    // The podcasts feed: a shelf of two shows and a shelf of three episodes
    // (59:59, 1:00:00, and the service's text only).
    Q_INVOKABLE void answerPodcasts()
    {
        PodcastShow show;
        show.id = QStringLiteral("MPSPPshow1");
        show.title = QStringLiteral("Test Show");
        show.author = QStringLiteral("Host");
        // A copy, so the second show keeps the same author and differs only in id and title.
        PodcastShow other = show;
        other.id = QStringLiteral("MPSPPshow2");
        other.title = QStringLiteral("Other Show");
        QList<PodcastSectionItem> episodes;
        for (int i = 0; i < 3; ++i) {
            PodcastEpisode episode;
            episode.id = QStringLiteral("ep%1").arg(i);
            episode.title = QStringLiteral("Episode %1").arg(i + 1);
            episode.showTitle = QStringLiteral("Test Show");
            // 3599 and 3600 sit on either side of the point where a length needs an hours field:
            // 59:59 and 1:00:00. The third episode has no seconds at all, so the page has only the
            // text to show.
            if (i < 2)
                episode.durationSeconds = i == 0 ? 3599 : 3600;
            else
                episode.duration = QStringLiteral("12 min");
            // The second episode has no date, and only the first has progress, so one shelf covers
            // present and absent values.
            episode.publishedDate = i == 1 ? std::nullopt : std::optional(QStringLiteral("Mar 3"));
            episode.playbackProgress = i == 0 ? 0.4 : 0;
            episodes.append(PodcastSectionItem::episode(episode));
        }
        m_client.answer(m_client.last(QStringLiteral("getPodcasts")),
                        QList<PodcastSection>{
                            PodcastSection{QStringLiteral("shows"), QStringLiteral("Shows"),
                                           {PodcastSectionItem::show(show), PodcastSectionItem::show(other)}},
                            PodcastSection{QStringLiteral("episodes"), QStringLiteral("Episodes"), episodes}});
        settle();
    }
    // A show page for "Test Show"; a guest is offered no library toggle.
    Q_INVOKABLE QObject *makeShow(bool guest)
    {
        // Set before the controller is built, so it sees the right account from the start. The
        // value stays after this call: makeAllEpisodes() uses the same account and gets whatever
        // was set last.
        m_account.personal = !guest;
        auto *model = new PodcastShowController(testShow(), podcastServices(), this);
        model->setNavigationPath(&m_path);
        return model;
    }
    // All Episodes opened with `count` episodes and the token, if any.
    Q_INVOKABLE QObject *makeAllEpisodes(int count, const QString &token)
    {
        // QML passes strings, so an empty token stands for no further page and becomes nullopt.
        // The page starts with its episodes in hand and needs no answer to show them.
        auto *model = new AllEpisodesController(
            AllEpisodesDestination{testShow(), episodes(0, count),
                                   token.isEmpty() ? std::nullopt : std::optional(token)},
            podcastServices(), this);
        model->setNavigationPath(&m_path);
        return model;
    }
    // Answers the show's load with `count` episodes and the token, if any.
    Q_INVOKABLE void answerShow(int count, const QString &token)
    {
        // Uses the same testShow() as makeShow(), so the id in the answer matches the one the page
        // was opened with.
        PodcastShowDetail detail;
        detail.show = testShow();
        detail.episodes = episodes(0, count);
        detail.continuationToken = token.isEmpty() ? std::nullopt : std::optional(token);
        m_client.answer(m_client.last(QStringLiteral("getPodcastShow")), detail);
        settle();
    }
    Q_INVOKABLE void failShow(bool retryable)
    {
        // The flag only picks the status: 503, a server-side failure, or 400, a rejected request.
        // The message is the same, so a difference on the page comes from the status.
        m_client.fail(m_client.last(QStringLiteral("getPodcastShow")),
                      std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("The service refused"),
                                                                     retryable ? 503 : 400)));
        settle();
    }
    // Answers the last further page with episodes `from` to `from + count`.
    Q_INVOKABLE void answerEpisodes(int from, int count, const QString &token)
    {
        // Pass as from the number already loaded to keep ids unique: after answerShow(20, "t"),
        // answerEpisodes(20, 5, "") delivers ep20 to ep24 and ends the list.
        m_client.answer(m_client.last(QStringLiteral("getPodcastEpisodesContinuation")),
                        PodcastEpisodesContinuation{episodes(from, count),
                                                    token.isEmpty() ? std::nullopt : std::optional(token)});
        settle();
    }
    // Answers the last held call `call` with `shelves` shelves: songs, a
    // chart of songs, and an album, a playlist and a category card.
    Q_INVOKABLE void answer(const QString &call, int shelves, bool more = false)
    {
        // All three flags are set whichever call is answered, so the caller need not say which
        // feed it means. They are set before the answer, as the page may look for more while
        // handling it.
        m_client.moreCharts = m_client.moreMoodsAndGenres = m_client.moreHistory = more;
        HomeResponse response;
        // Shelf kinds follow the index, so the card shelf appears only with three or more: 1 gives
        // songs, 2 adds the chart, 3 adds the cards.
        for (int s = 0; s < shelves; ++s)
            response.sections.append(shelf(s));
        m_client.answer(m_client.last(call), response);
        settle();
    }
    // Answers the last continuation `call` with one more shelf.
    Q_INVOKABLE void answerMore(const QString &call, bool more)
    {
        m_client.moreCharts = m_client.moreMoodsAndGenres = m_client.moreHistory = more;
        // Index 9 gives id "s9" and songs "v9-0" to "v9-4", which do not clash with a first answer
        // of up to nine shelves. A second call repeats the same shelf id.
        m_client.answer(m_client.last(call), std::optional(QList<HomeSection>{shelf(9)}));
        settle();
    }
    Q_INVOKABLE void setConnected(bool connected)
    {
        // The monitor is created with Backend::none and gets its state from here, so a test
        // switches connection by hand.
        NetworkMonitor::Path path;
        path.satisfied = connected;
        m_network.updatePath(path);
    }
    Q_INVOKABLE int count(const QString &call) const { return m_client.count(call); }
    Q_INVOKABLE QStringList pending() const { return m_client.pending(); }
    // The last pushed value: "category:<browse id>|<params>|<title>" or
    // "playlist:<id>|<title>|<author id>|<author name>|<track count>".
    Q_INVOKABLE QString pushedValue() const
    {
        // An empty path has no last value to read, so it gives an empty string.
        if (m_path.isEmpty())
            return {};
        const NavigationDestination &value = m_path.values().constLast();
        // A missing params value shows as "-", which keeps it apart from an empty one.
        if (const auto *category = std::get_if<MoodCategory>(&value))
            return QStringLiteral("category:%1|%2|%3")
                .arg(category->browseId, category->params.value_or(QStringLiteral("-")), category->title);
        // Two more forms: "all:<episode count>|<token>" with "-" for no token, so twenty episodes
        // and no token read "all:20|-", and "show:<id>|<title>".
        if (const auto *all = std::get_if<AllEpisodesDestination>(&value))
            return QStringLiteral("all:%1|%2").arg(all->episodes.size()).arg(all->continuationToken.value_or("-"));
        if (const auto *show = std::get_if<PodcastShow>(&value))
            return QStringLiteral("show:%1|%2").arg(show->id, show->title);
        // A missing author leaves two empty fields and a missing count gives -1. The PL1 playlist
        // from shelf() would read "playlist:PL1|Mix|||-1".
        if (const auto *playlist = std::get_if<Playlist>(&value))
            return QStringLiteral("playlist:%1|%2|%3|%4|%5")
                .arg(playlist->id, playlist->title, playlist->author ? playlist->author->id : QString(),
                     playlist->author ? playlist->author->name : QString())
                .arg(playlist->trackCount.value_or(-1));
        return QStringLiteral("other");
    }
    Q_INVOKABLE void settle()
    {
        // Time does not move; the rounds let callbacks that queue further callbacks run through.
        // Work needing more than five rounds is left over.
        for (int i = 0; i < 5; ++i) {
            m_clock.advance(std::chrono::milliseconds(0));
            QCoreApplication::processEvents();
        }
        // Nothing here listens to m_actions, so this signal is what makes bindings on calls pick
        // up newly recorded card actions.
        emit changed();
    }

signals:
    void changed();

private:
    FeedServices services() { return FeedServices{&m_client, &m_actions, nullptr, &m_network}; }
    // Takes the common base, so the charts, moods and category pages share one way to get their
    // path before QML sees them.
    QObject *withPath(FeedPageModel *model)
    {
        model->setNavigationPath(&m_path);
        return model;
    }
    static HomeSection shelf(int s)
    {
        // The last field is true only for shelf 1, the chart.
        HomeSection section{QStringLiteral("s%1").arg(s), QStringLiteral("Shelf %1").arg(s), {}, s == 1};
        // The cards differ on purpose in what they carry: an album with two artists and a track
        // count, a playlist with neither author nor count, and a playlist with a category
        // endpoint. That last id says it is not a category, so only the endpoint can mark it as
        // one.
        if (s == 2) {
            Album album;
            album.id = QStringLiteral("MPREb_1");
            album.title = QStringLiteral("Album");
            album.trackCount = 12;
            Artist a;
            a.name = QStringLiteral("Band");
            Artist b;
            b.name = QStringLiteral("Guest");
            album.artists = QList<Artist>{a, b};
            Playlist playlist;
            playlist.id = QStringLiteral("PL1");
            playlist.title = QStringLiteral("Mix");
            Playlist mood;
            mood.id = QStringLiteral("PLnotacategory");
            mood.title = QStringLiteral("Sleep");
            mood.moodCategoryEndpoint =
                MoodCategoryEndpoint{QStringLiteral("FEmusic_moods_and_genres_category"), QStringLiteral("sleep")};
            section.items = {HomeSectionItem::album(album), HomeSectionItem::playlist(playlist),
                             HomeSectionItem::playlist(mood)};
            return section;
        }
        for (int i = 0; i < 5; ++i) {
            Song song;
            // The shelf number is part of the id, so songs stay distinct across shelves: the third
            // song of shelf 1 is "v1-2" with the title "Song 3". Titles do repeat between shelves.
            song.id = song.videoId = QStringLiteral("v%1-%2").arg(s).arg(i);
            song.title = QStringLiteral("Song %1").arg(i + 1);
            // Only the first song is explicit, so a list shows both cases. A duration of 185
            // seconds is 3:05.
            song.isExplicit = i == 0;
            song.duration = 185;
            Artist artist;
            artist.name = QStringLiteral("Artist %1").arg(i + 1);
            song.artists = {artist};
            section.items.append(HomeSectionItem::song(song));
        }
        return section;
    }

    // One fixed show, used for the page, its answer and All Episodes alike, so their ids agree.
    static PodcastShow testShow()
    {
        PodcastShow show;
        show.id = QStringLiteral("MPSPPtest");
        show.title = QStringLiteral("Test Show");
        show.author = QStringLiteral("Test Host");
        show.description = QStringLiteral("Conversations about music, recorded weekly.");
        return show;
    }
    // Episode `i` lasts 59:59 when 0, 1:00:00 when 1, else 25 minutes; the
    // second is played, the third half heard.
    static QList<PodcastEpisode> episodes(int from, int count)
    {
        QList<PodcastEpisode> list;
        // Values depend on the absolute index, not the place in this batch. A page starting at 20
        // therefore has neither the played nor the half-heard episode, and all of its lengths are
        // 1500.
        for (int i = from; i < from + count; ++i) {
            PodcastEpisode e;
            e.id = QStringLiteral("ep%1").arg(i);
            e.title = QStringLiteral("Episode %1").arg(i + 1);
            e.showTitle = QStringLiteral("Test Show");
            e.description = QStringLiteral("What episode %1 is about.").arg(i + 1);
            // Keeps the day between 1 and 28: index 27 is "Mar 28" and index 28 is "Mar 1" again.
            e.publishedDate = QStringLiteral("Mar %1").arg(i % 28 + 1);
            e.durationSeconds = i == 0 ? 3599 : i == 1 ? 3600 : 1500;
            e.isPlayed = i == 1;
            e.playbackProgress = i == 2 ? 0.5 : 0;
            list.append(e);
        }
        return list;
    }
    PodcastPageServices podcastServices()
    {
        PodcastPageServices services;
        services.client = &m_client;
        services.account = &m_account;
        // Writes the same "queue:<ids>@<index>" form as the history page, so tests read both
        // alike. The lambda holds this, so the fixture must outlive calls to it.
        services.episodes.playQueue = [this](QList<Song> songs, int index) {
            QStringList ids;
            for (const Song &song : songs)
                ids.append(song.videoId);
            m_queued.append(QStringLiteral("queue:%1@%2").arg(ids.join(QLatin1Char(','))).arg(index));
            emit changed();
        };
        return services;
    }
    // Only personal can change, through makeShow(); favorites and likes are constantly off, so
    // pages start from a library with nothing marked.
    class Account : public FeedAccountPort
    {
    public:
        bool personal = true;
        bool allowsPersonalActions() const override { return personal; }
        bool hasFavorites() const override { return false; }
        bool isLiked(const Song &) const override { return false; }
    };

    // Declaration order matters: the clock is built before the client that takes it, and the
    // resolver before the path.
    ManualClock m_clock;
    ScriptedMusicClient m_client{m_clock};
    Account m_account;
    RecordingFeedActions m_actions;
    QStringList m_queued;
    NetworkMonitor m_network{NetworkMonitor::Backend::none};
    DestinationResolver m_resolver{DestinationResolver::Context{}};
    NavigationPath m_path{m_resolver};
};

} // namespace tamro::test
