#pragma once

#include "async/Task.h"
#include "models/HomeSection.h"
#include "services/intelligence/MusicIntent.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamro {

class PlayerServiceProtocol;
class YTMusicClientProtocol;
struct MusicPlaybackIntent;
struct MusicPlaybackReservation;

// Carries out one command-bar request against the player and the catalogue.
// Main thread only; holds no state of its own beyond its two collaborators,
// which must outlive every request it runs.
class CommandExecutor
{
public:
    // What one typed command asks for. Equal when the same case with equal
    // payloads; the fields a case does not use stay empty.
    struct Request
    {
        enum class Kind {
            playSearch,
            queueSearch,
            openSearch,
            musicIntent,
            pause,
            resume,
            skip,
            previous,
            like,
            dislike,
            clearQueue,
            shuffleQueue,
            toggleShuffle,
        };

        Kind kind = Kind::pause;
        // What goes to the catalogue search (playSearch, queueSearch, openSearch).
        QString query;
        // The user's own phrase, shown in the result texts.
        QString description;
        std::optional<MusicIntent> intent;
        // The text the user typed with a musicIntent request.
        QString originalQuery;

        static Request playSearch(QString query, QString description);
        static Request queueSearch(QString query, QString description);
        static Request openSearch(QString query);
        static Request musicIntent(MusicIntent intent, QString originalQuery);
        static Request pause() { return of(Kind::pause); }
        static Request resume() { return of(Kind::resume); }
        static Request skip() { return of(Kind::skip); }
        static Request previous() { return of(Kind::previous); }
        static Request like() { return of(Kind::like); }
        static Request dislike() { return of(Kind::dislike); }
        static Request clearQueue() { return of(Kind::clearQueue); }
        static Request shuffleQueue() { return of(Kind::shuffleQueue); }
        static Request toggleShuffle() { return of(Kind::toggleShuffle); }

        static Request of(Kind kind)
        {
            Request request;
            request.kind = kind;
            return request;
        }

        // For logs at debug level and test failures.
        QString debugDescription() const;

        friend bool operator==(const Request &, const Request &) = default;
    };

    // What the command bar shows afterwards. The empty outcome shows nothing.
    struct Outcome
    {
        std::optional<QString> resultMessage;
        std::optional<QString> errorMessage;
        bool shouldDismiss = false;
        std::optional<QString> searchQueryToOpen;

        bool isEmpty() const { return *this == Outcome{}; }
        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    // A music intent ready for its content steps.
    struct ResolvedContentRequest
    {
        MusicIntent intent; // already grounded
        QString query;
        QString description;
        ContentSource source = ContentSource::search;
        QString groundingQuery; // the text the user typed

        friend bool operator==(const ResolvedContentRequest &, const ResolvedContentRequest &) = default;
    };

    // What a queue-adding request may rely on when its songs arrive.
    struct QueueCommandOwnership
    {
        std::optional<quint64> playbackIntentGeneration;
        std::optional<qint64> expectedQueueLoadGeneration;
    };

    CommandExecutor(YTMusicClientProtocol &client, PlayerServiceProtocol &playerService);

    YTMusicClientProtocol &client() const { return *m_client; }
    PlayerServiceProtocol &playerService() const { return *m_playerService; }

    // The one entry point; never throws. Returns the empty outcome for a
    // cancelled or overtaken request.
    Task<Outcome> execute(Request request, std::optional<MusicPlaybackReservation> reservation);
    // The queue described without the model.
    Outcome describeQueueLocally(int previewLimit) const;

    // Discovery: at most 25 songs, or nothing. Never throw.
    Task<std::optional<QList<Song>>> findSongsFromMoodsAndGenres(MusicIntent intent, QString groundingQuery);
    Task<std::optional<QList<Song>>> findSongsFromCharts();

    // Discovery's pure steps, open for tests and the benchmark.
    static QStringList buildSearchTerms(const MusicIntent &intent, const QString &groundingQuery);
    static QStringList activitySynonyms(const QString &activity);
    static QString normalizedDiscoveryText(const QString &text);
    static std::optional<int> discoveryPhrasePosition(const QString &phrase, const QString &text);
    static QList<Playlist> exactMatchingPlaylists(const HomeResponse &page, const QStringList &terms);
    static QList<Playlist> rankedPlaylists(const HomeResponse &page, const QStringList &terms, bool includeFallback);
    static QList<Song> rankedSongs(const HomeResponse &page, const QStringList &terms);

private:
    using Ownership = QueueCommandOwnership;

    bool ownershipHolds(const Ownership &ownership) const;
    bool intentHolds(quint64 generation) const;

    Task<Outcome> dispatch(Request request, Ownership ownership);
    Task<Outcome> playSearchResult(QString query, QString description, quint64 playbackIntent);
    Task<Outcome> queueSearchResult(QString query, QString description, Ownership ownership);
    Task<Outcome> executeTransportControl(Request::Kind kind);
    Outcome executeImmediateControl(Request::Kind kind);
    Outcome rate(bool like);
    Outcome toggleShuffle();

    Task<Outcome> executeMusicIntent(MusicIntent intent, QString originalQuery, Ownership ownership);
    Task<Outcome> playContent(ResolvedContentRequest request, quint64 playbackIntent);
    Task<Outcome> queueContent(ResolvedContentRequest request, Ownership ownership);
    Task<bool> installAndStart(QList<Song> songs, quint64 playbackIntent);

    struct Discovery;

    YTMusicClientProtocol *m_client;
    PlayerServiceProtocol *m_playerService;
};

QString rawValue(CommandExecutor::Request::Kind kind);

} // namespace tamro
