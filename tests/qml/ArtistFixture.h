/*
 * Drives artist pages from QML in steps: a make method builds a view model, the model asks
 * m_client for data, and an answer method completes the latest held call of the matching name with
 * canned data. The answer methods and fail() then run settle(), so follow-up work gets its turns
 * before QML looks. Pages navigate by pushing onto the shared m_path, which pushed() and top()
 * report as plain values. Answer only after the page has made its request, and call reset()
 * between tests, because the pages share one client, player and path.
 */
#pragma once

// The artist pages' Qt Quick tests: real page view models over a scripted
// client whose calls the test answers, a recording player and a stack the
// pages push onto.

#include "ArtistFakes.h"
#include "NavigationPath.h"
#include "artist/ArtistDetailPageViewModel.h"
#include "artist/ArtistListPages.h"
#include "async/ManualClock.h"
#include "services/api/YTMusicError.h"
#include "support/ScriptedMusicClient.h"

#include <QCoreApplication>

namespace tamro::test {

// Models made here are children of the fixture, so the QML engine does not take ownership of them
// and they stay until the fixture goes, unless something deletes them sooner.
class ArtistFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pushed READ pushed NOTIFY changed)

public:
    explicit ArtistFixture(QObject *parent = nullptr) : QObject(parent)
    {
        // Signal to signal: a binding on pushed is evaluated again on a path change with no slot
        // in between.
        connect(&m_path, &NavigationPath::changed, this, &ArtistFixture::changed);
    }

    int pushed() const { return m_path.depth(); }

    Q_INVOKABLE void reset()
    {
        m_path.clear();
        // Cancelling goes by index into held, so the list is emptied only after settle() has given
        // the cancelled calls their turns. Clearing it first would leave nothing to cancel.
        for (qsizetype i = 0; i < m_client.held.size(); ++i)
            m_client.cancel(i);
        settle();
        m_client.held.clear();
        emit changed();
    }
    Q_INVOKABLE void settle()
    {
        // Zero milliseconds adds no time, so only work already due can run. One round may queue
        // work for the next, hence the repeats; a chain that needs more than six rounds is still
        // unfinished on return.
        for (int i = 0; i < 6; ++i) {
            m_clock.advance(std::chrono::milliseconds(0));
            QCoreApplication::processEvents();
        }
    }
    Q_INVOKABLE int count(const QString &call) const { return m_client.count(call); }

    Q_INVOKABLE QObject *makeArtist()
    {
        Artist artist;
        artist.id = QStringLiteral("UC1");
        artist.name = QStringLiteral("Band");
        // The services point at fixture members, so what the page plays can be read back through
        // installs() and episodesPlayed(). The callback returns the same value on each call, which
        // keeps runs repeatable.
        auto *model = new ArtistDetailPageViewModel(
            artist, &m_client, ArtistServices{&m_playback, &m_subscriptions, [] { return quint32(1); }}, &m_account,
            this);
        model->setNavigationPath(&m_path);
        return model;
    }
    // A page with six songs, an episode, two ordered shelves, Mix and a channel.
    Q_INVOKABLE void answerArtist()
    {
        // Id and name match those in makeArtist(), so the answer describes the artist the page was
        // opened with. The description holds literal tags, so the shown text reveals how the page
        // treats markup.
        ArtistDetail detail;
        detail.artist.id = QStringLiteral("UC1");
        detail.artist.name = QStringLiteral("Band");
        detail.artist.profileKind = ArtistProfileKind::artist;
        detail.description = QStringLiteral("A band that plays <b>loud</b> songs.");
        detail.monthlyAudience = QStringLiteral("1.2M monthly audience");
        detail.channelId = QStringLiteral("UCchannel");
        detail.subscriberCount = QStringLiteral("4.41M");
        detail.mixPlaylistId = QStringLiteral("RDmix");
        detail.songs = songs(6);
        ArtistEpisode episode;
        episode.id = QStringLiteral("ep1");
        episode.title = QStringLiteral("Live from the hall");
        episode.subtitle = QStringLiteral("Streamed live");
        episode.isLive = true;
        detail.episodes = {episode};
        detail.orderedSections = {
            ArtistDetailSection{QStringLiteral("Albums"), ArtistDetailSectionContent::albums(albums(4))},
            ArtistDetailSection{QStringLiteral("Fans might also like"),
                                ArtistDetailSectionContent::artists({relatedArtist()})}};
        // Only the albums shelf gets an endpoint for more; the related artists shelf has none, so
        // one answer covers both kinds of shelf.
        detail.moreEndpoints.insert(ArtistShelfKind::albums,
                                    ShelfMoreEndpoint{QStringLiteral("MPAD"), QStringLiteral("p"),
                                                      ShelfMoreEndpoint::PageType::discography});
        m_client.answer(m_client.last(QStringLiteral("getArtist")), detail);
        settle();
    }
    Q_INVOKABLE void fail(const QString &call)
    {
        // Fails the latest call of that name, so with two calls of one name outstanding the older
        // one stays held. Status 503 is a server-side, usually temporary, HTTP failure.
        m_client.fail(m_client.last(call),
                      std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("busy"), 503)));
        settle();
    }

    Q_INVOKABLE QObject *makeTopSongs()
    {
        // Opens with three songs in hand, v0 to v2. A later answerSongs(5) returns v0 to v4, so
        // the loaded list shares its first three ids with the opening one.
        TopSongsDestination destination{QStringLiteral("UC1"), QStringLiteral("Band"), QStringLiteral("Top songs"),
                                        songs(3), QStringLiteral("VLall"), std::nullopt};
        auto *model = new TopSongsPageViewModel(destination, &m_client, &m_playback, this);
        model->setNavigationPath(&m_path);
        return model;
    }
    Q_INVOKABLE void answerSongs(int count)
    {
        m_client.answer(m_client.last(QStringLiteral("getArtistSongs")), songs(count));
        settle();
    }

    Q_INVOKABLE QObject *makeDiscography()
    {
        auto *model = new ArtistDiscographyPageViewModel(seeAll(ShelfMoreEndpoint::PageType::discography), &m_client,
                                                         this);
        model->setNavigationPath(&m_path);
        return model;
    }
    Q_INVOKABLE void answerDiscography(int count)
    {
        m_client.answer(m_client.last(QStringLiteral("getArtistDiscography")), albums(count));
        settle();
    }

    Q_INVOKABLE QObject *makeEpisodes()
    {
        auto *model = new ArtistEpisodesListPageViewModel(seeAll(ShelfMoreEndpoint::PageType::artist), &m_client,
                                                          &m_playback, this);
        model->setNavigationPath(&m_path);
        return model;
    }
    Q_INVOKABLE void answerEpisodes(int count)
    {
        QList<ArtistEpisode> episodes;
        for (int i = 0; i < count; ++i) {
            // Ids count from zero and titles from one: answerEpisodes(2) gives e0 "Episode 1" and
            // e1 "Episode 2".
            ArtistEpisode episode;
            episode.id = QStringLiteral("e%1").arg(i);
            episode.title = QStringLiteral("Episode %1").arg(i + 1);
            episodes.append(episode);
        }
        m_client.answer(m_client.last(QStringLiteral("getArtistEpisodesList")), episodes);
        settle();
    }

    // What the stack's top holds: "playlist:<id>", "discography:<title>", ...
    Q_INVOKABLE QString top() const
    {
        // Must come first, since constLast() may not be called on an empty list.
        if (m_path.isEmpty())
            return {};
        const NavigationDestination &value = m_path.values().constLast();
        if (const auto *playlist = std::get_if<Playlist>(&value))
            return QStringLiteral("playlist:") + playlist->id;
        // The prefix is the same for each page type, so the value built by seeAll() reads
        // "seeAll:Albums" for discography and episodes alike.
        if (const auto *seeAll = std::get_if<ArtistSeeAllDestination>(&value))
            return QStringLiteral("seeAll:") + seeAll->sectionTitle;
        // Gives the number of songs carried, not a title: the destination in makeTopSongs() would
        // read "topSongs:3".
        if (const auto *songs = std::get_if<TopSongsDestination>(&value))
            return QStringLiteral("topSongs:%1").arg(songs->songs.size());
        if (const auto *artist = std::get_if<Artist>(&value))
            return QStringLiteral("artist:") + artist->id;
        return QStringLiteral("other");
    }
    Q_INVOKABLE int installs() const { return int(m_playback.installs.size()); }
    Q_INVOKABLE int episodesPlayed() const { return int(m_playback.episodes.size()); }

signals:
    void changed();

private:
    class Account : public FeedAccountPort
    {
    public:
        bool allowsPersonalActions() const override { return true; }
        bool hasFavorites() const override { return false; }
        bool isLiked(const Song &) const override { return false; }
    };

    static QList<Song> songs(int count)
    {
        QList<Song> list;
        for (int i = 0; i < count; ++i) {
            Song song;
            // Both ids are equal, so a test can match a song by either. Durations differ by one:
            // songs(3) has 200, 201 and 202.
            song.id = song.videoId = QStringLiteral("v%1").arg(i);
            song.title = QStringLiteral("Song %1").arg(i + 1);
            song.duration = 200 + i;
            list.append(song);
        }
        return list;
    }
    static QList<Album> albums(int count)
    {
        QList<Album> list;
        for (int i = 0; i < count; ++i) {
            Album album;
            album.id = QStringLiteral("MPRE%1").arg(i);
            album.title = QStringLiteral("Album %1").arg(i + 1);
            // Years run backwards, so albums(4) is 2020, 2019, 2018, 2017, newest first.
            album.year = QString::number(2020 - i);
            list.append(album);
        }
        return list;
    }
    static Artist relatedArtist()
    {
        Artist artist;
        artist.id = QStringLiteral("UC2");
        artist.name = QStringLiteral("Other Band");
        artist.subtitle = QStringLiteral("2M subscribers");
        return artist;
    }
    // Shared by the discography and episodes pages, which differ here only in page type; there is
    // no params value.
    static ArtistSeeAllDestination seeAll(ShelfMoreEndpoint::PageType type)
    {
        return ArtistSeeAllDestination{QStringLiteral("Band"), QStringLiteral("Albums"),
                                       ShelfMoreEndpoint{QStringLiteral("MPAD"), std::nullopt, type}};
    }

    // Members are built in declaration order, so the clock must stay above the client and the
    // resolver above the path that are constructed from them.
    ManualClock m_clock;
    ScriptedMusicClient m_client{m_clock};
    RecordingArtistPlayback m_playback;
    HeldSubscriptions m_subscriptions;
    Account m_account;
    DestinationResolver m_resolver{DestinationResolver::Context{}};
    NavigationPath m_path{m_resolver};
};

} // namespace tamro::test
