// Finding songs on the Moods & Genres and Charts pages for a music intent.

#include "services/intelligence/CommandExecutor.h"

#include "async/DiagnosticsLogger.h"
#include "models/MoodCategory.h"
#include "models/YTMusicClientProtocol.h"
#include "services/intelligence/AIError.h"
#include "services/intelligence/MusicDiscoveryTaxonomy.h"

#include <QHash>
#include <QRegularExpression>

namespace tamro {

// Named, not anonymous: the discovery coroutines' frames hold its types.
namespace command_discovery {

// Cap on the songs a lookup hands back; mid(0, maxSongs) returns a shorter list whole.
// songsOnMatchingShelves, and so rankedSongs, does not apply it.
constexpr qsizetype maxSongs = 25;
// A chart shelf with 4 song items is passed over, one with 5 is taken.
constexpr qsizetype minChartShelfSongs = 5;

// Command and filler words that say nothing about the music. Entries must be lower case, because
// buildSearchTerms lower-cases the query before the lookup: "Play some jazz" leaves just "jazz".
const QSet<QString> &queryStopWords()
{
    static const QSet<QString> words{
        QStringLiteral("a"),     QStringLiteral("add"),   QStringLiteral("an"),        QStringLiteral("anything"),
        QStringLiteral("for"),   QStringLiteral("me"),    QStringLiteral("music"),     QStringLiteral("play"),
        QStringLiteral("please"), QStringLiteral("queue"), QStringLiteral("some"),     QStringLiteral("something"),
        QStringLiteral("song"),  QStringLiteral("songs"), QStringLiteral("the"),       QStringLiteral("to"),
        QStringLiteral("track"), QStringLiteral("tracks"),
    };
    return words;
}

// A card can lead to a category page through a stored endpoint, which wins, or through one encoded
// in its ID. nullopt means the card is treated as an ordinary playlist and fetched by ID.
std::optional<MoodCategoryEndpoint> endpointOf(const Playlist &playlist)
{
    if (playlist.moodCategoryEndpoint)
        return playlist.moodCategoryEndpoint;
    if (const auto id = MoodCategory::parseId(playlist.id))
        return MoodCategoryEndpoint{id->browseId, id->params};
    return std::nullopt;
}

// The identity of what a card leads to: a category page, or a playlist.
QString contentKey(const Playlist &playlist)
{
    if (const auto endpoint = endpointOf(playlist)) {
        // The separator keeps the parts apart, and the p or - mark tells params that are present
        // but empty from absent ones. A hex escape runs on as long as hex digits follow, so a mark
        // from a to f would be swallowed by it; p and - are not.
        return QStringLiteral("category\x1f") + endpoint->browseId
            + (endpoint->params ? QStringLiteral("\x1fp") + *endpoint->params : QStringLiteral("\x1f-"));
    }
    return QStringLiteral("playlist\x1f") + playlist.id;
}

// A page with every title normalised once, for the ranking passes.
struct NormalizedPage
{
    // Cards and the song list hold pointers obtained from the page's items, so the HomeResponse
    // has to outlive the NormalizedPage built from it.
    struct Card
    {
        const Playlist *playlist;
        QString title;
        QString key;
    };
    struct Section
    {
        QString title;
        QList<Card> playlists;
        QList<const Song *> songs;
    };
    QList<Section> sections;

    // Keeps the page's order of sections and cards, which decides between equal matches later. An
    // item that is neither a playlist nor a song is dropped.
    explicit NormalizedPage(const HomeResponse &page)
    {
        sections.reserve(page.sections.size());
        for (const HomeSection &section : page.sections) {
            Section normalized;
            normalized.title = CommandExecutor::normalizedDiscoveryText(section.title);
            for (const HomeSectionItem &item : section.items) {
                if (const Playlist *playlist = item.asPlaylist())
                    normalized.playlists.append(
                        Card{playlist, CommandExecutor::normalizedDiscoveryText(playlist->title), contentKey(*playlist)});
                else if (const Song *song = item.asSong())
                    normalized.songs.append(song);
            }
            sections.append(std::move(normalized));
        }
    }
};

// Terms must go through the same normalisation as the titles, or equality and substring tests
// would miss on case and punctuation.
QStringList normalizedTerms(const QStringList &terms)
{
    QStringList normalized;
    normalized.reserve(terms.size());
    for (const QString &term : terms)
        normalized.append(CommandExecutor::normalizedDiscoveryText(term));
    return normalized;
}

bool exactly(const QString &title, const QString &term)
{
    return title == term;
}

// A string contains the empty string, so without the guard an empty term would match each title.
// The test works on substrings, not words: "pop" matches "k pop hits" and "popular" alike.
bool containing(const QString &title, const QString &term)
{
    return !term.isEmpty() && title.contains(term);
}

// First come, first ranked: a card whose key is already seen is ignored, so the order in which
// passes run is the ranking, and a broader pass can't repeat or move an earlier hit. It stores
// copies, so the result doesn't depend on the page afterwards.
struct PlaylistAccumulator
{
    QList<Playlist> result;
    QSet<QString> seen;
    void add(const NormalizedPage::Card &card)
    {
        if (!seen.contains(card.key)) {
            seen.insert(card.key);
            result.append(*card.playlist);
        }
    }
};

using Predicate = bool (*)(const QString &, const QString &);

// Terms form the outer loop, so an earlier term outranks a later one wherever the cards sit. For
// the terms chill, relax, a matching Chill card in the last section comes before a Relax card in
// the first.
void titlePass(PlaylistAccumulator &into, const NormalizedPage &page, const QStringList &terms, Predicate matches)
{
    for (const QString &term : terms) {
        for (const auto &section : page.sections) {
            for (const auto &card : section.playlists) {
                if (matches(card.title, term))
                    into.add(card);
            }
        }
    }
}

// Tests the shelf's title, then takes all its playlist cards whatever they are called themselves.
void shelfPass(PlaylistAccumulator &into, const NormalizedPage &page, const QStringList &terms, Predicate matches)
{
    for (const QString &term : terms) {
        for (const auto &section : page.sections) {
            if (!matches(section.title, term))
                continue;
            for (const auto &card : section.playlists)
                into.add(card);
        }
    }
}

// A card named like the term is a closer hit than one merely lying on a shelf of that name, so
// titles go first.
PlaylistAccumulator exactPasses(const NormalizedPage &page, const QStringList &terms)
{
    PlaylistAccumulator into;
    titlePass(into, page, terms, exactly);
    shelfPass(into, page, terms, exactly);
    return into;
}

// Gives exact titles, exact shelves, titles containing a term, shelves containing one, then, with
// includeFallback, the remaining cards in page order. With the fallback the result is empty only
// when the page has no playlist cards.
QList<Playlist> ranked(const NormalizedPage &page, const QStringList &terms, bool includeFallback)
{
    PlaylistAccumulator into = exactPasses(page, terms);
    titlePass(into, page, terms, containing);
    shelfPass(into, page, terms, containing);
    if (includeFallback) {
        for (const auto &section : page.sections) {
            for (const auto &card : section.playlists)
                into.add(card);
        }
    }
    return into.result;
}

// Extends the list handed in and returns it. Callers move their list through and share one seen
// set, so a videoId met on several shelves is kept at its first place.
QList<Song> uniqueSongs(const QList<const Song *> &songs, QSet<QString> &seen, QList<Song> into = {})
{
    for (const Song *song : songs) {
        if (!seen.contains(song->videoId)) {
            seen.insert(song->videoId);
            into.append(*song);
        }
    }
    return into;
}

// Looks at shelf titles, not song titles. Exact shelves for all terms come first; in the second
// round they match again but add nothing, since their IDs are already seen.
QList<Song> songsOnMatchingShelves(const NormalizedPage &page, const QStringList &terms)
{
    QSet<QString> seen;
    QList<Song> songs;
    for (Predicate matches : {Predicate(exactly), Predicate(containing)}) {
        for (const QString &term : terms) {
            for (const auto &section : page.sections) {
                if (matches(section.title, term))
                    songs = uniqueSongs(section.songs, seen, std::move(songs));
            }
        }
    }
    return songs;
}

QString quotedList(const QStringList &terms)
{
    QStringList quoted;
    for (const QString &term : terms)
        quoted.append(QLatin1Char('"') + term + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace command_discovery
using namespace command_discovery;

// Walks candidates depth-first; the visited set is the chain of categories
// above the page being searched.
struct CommandExecutor::Discovery
{
    // The member coroutines read these fields after suspending, so both the Discovery object and
    // the client must outlive them. findSongsFromMoodsAndGenres keeps the object in its own frame
    // and awaits each call.
    YTMusicClientProtocol &client;
    QStringList terms;

    // Arguments are taken by value so the coroutine frame owns them across suspensions. Candidates
    // are fetched one at a time and the first with songs ends the search; an exception from a
    // fetch is not caught here and abandons the rest.
    Task<std::optional<QList<Song>>> firstResolved(QList<Playlist> playlists, QSet<MoodCategoryEndpoint> visited)
    {
        for (const Playlist &playlist : playlists) {
            if (auto songs = co_await resolve(playlist, visited))
                co_return songs;
        }
        co_return std::nullopt;
    }

    Task<std::optional<QList<Song>>> resolve(Playlist playlist, QSet<MoodCategoryEndpoint> visited)
    {
        const auto endpoint = endpointOf(playlist);
        if (!endpoint) {
            const PlaylistTracksResponse response = co_await client.getPlaylist(playlist.id);
            const QList<Song> songs = response.detail.tracks.mid(0, maxSongs);
            if (songs.isEmpty())
                co_return std::nullopt;
            co_return songs;
        }
        // Ends the mutual recursion with resolveCategory. If category A leads to B and B back to
        // A, the second A gives nullopt and firstResolved goes on to B's next card.
        if (visited.contains(*endpoint)) {
            qCCritical(lcAI) << "Skipping cyclic mood category";
            qCDebug(lcAI, "Skipping cyclic mood category: %s", qUtf8Printable(playlist.title));
            co_return std::nullopt;
        }
        // visited is this call's own copy, so the entry reaches the pages below but not the
        // sibling cards still to be tried.
        visited.insert(*endpoint);
        const HomeResponse page = co_await client.getMoodCategory(endpoint->browseId, endpoint->params);
        co_return co_await resolveCategory(page, std::move(visited));
    }

    // page is taken by value because normalized points into it; with both in this frame, the
    // pointers stay valid across the await.
    Task<std::optional<QList<Song>>> resolveCategory(HomeResponse page, QSet<MoodCategoryEndpoint> visited)
    {
        const NormalizedPage normalized(page);
        QSet<QString> seen;
        QList<Song> songs;
        for (const auto &section : normalized.sections)
            songs = uniqueSongs(section.songs, seen, std::move(songs));
        // Songs lying directly on the page end the descent, whatever their shelf is called. Cards
        // are followed only when there are none.
        if (!songs.isEmpty())
            co_return songs.mid(0, maxSongs);
        // The page was already reached through a chosen card, so here the fallback admits cards
        // that match no term, after those that do.
        QList<Playlist> candidates = ranked(normalized, normalizedTerms(terms), true);
        co_return co_await firstResolved(std::move(candidates), std::move(visited));
    }
};

// Goes from close to loose: cards matching exactly, songs on matching shelves, then the cards that
// merely contain a term. A failed fetch is logged and gives nullopt just like no match, so callers
// can fall back to a search.
Task<std::optional<QList<Song>>> CommandExecutor::findSongsFromMoodsAndGenres(MusicIntent intent, QString groundingQuery)
{
    HomeResponse page;
    try {
        page = co_await m_client->getMoodsAndGenres();
    } catch (...) {
        qCCritical(lcAI, "Failed to fetch Moods & Genres: %s",
                   qUtf8Printable(localizedErrorDescription(std::current_exception())));
        co_return std::nullopt;
    }
    const QStringList terms = buildSearchTerms(intent, groundingQuery);
    qCDebug(lcAI, "Searching Moods & Genres with terms: %s", qUtf8Printable(quotedList(terms)));

    const NormalizedPage normalized(page);
    const QStringList normalizedTermList = normalizedTerms(terms);
    Discovery discovery{*m_client, terms};
    try {
        const PlaylistAccumulator exact = exactPasses(normalized, normalizedTermList);
        const QSet<MoodCategoryEndpoint> noneVisited;
        if (auto songs = co_await discovery.firstResolved(exact.result, noneVisited))
            co_return songs;

        const QList<Song> shelved = songsOnMatchingShelves(normalized, normalizedTermList);
        if (!shelved.isEmpty())
            co_return shelved.mid(0, maxSongs);

        // ranked starts with the exact passes again. Those cards were already resolved above
        // without yielding songs, so they are filtered out by key rather than fetched twice.
        QList<Playlist> candidates;
        for (const Playlist &playlist : ranked(normalized, normalizedTermList, false)) {
            if (!exact.seen.contains(contentKey(playlist)))
                candidates.append(playlist);
        }
        co_return co_await discovery.firstResolved(candidates, noneVisited);
    } catch (...) {
        // Also reached when a category or playlist fetch inside Discovery throws, so one such
        // failure ends the whole lookup.
        qCCritical(lcAI, "Failed to fetch Moods & Genres: %s",
                   qUtf8Printable(localizedErrorDescription(std::current_exception())));
    }
    co_return std::nullopt;
}

// Takes the first shelf in page order with enough songs, ignoring titles. Shelves are not pooled:
// two with 3 songs each give nullopt.
Task<std::optional<QList<Song>>> CommandExecutor::findSongsFromCharts()
{
    HomeResponse page;
    try {
        page = co_await m_client->getCharts();
    } catch (...) {
        qCCritical(lcAI, "Failed to fetch Charts: %s", qUtf8Printable(localizedErrorDescription(std::current_exception())));
        co_return std::nullopt;
    }
    for (const HomeSection &section : page.sections) {
        QList<Song> songs;
        for (const HomeSectionItem &item : section.items) {
            if (const Song *song = item.asSong())
                songs.append(*song);
        }
        if (songs.size() >= minChartShelfSongs)
            co_return songs.mid(0, maxSongs);
    }
    co_return std::nullopt;
}

// Expects lower-case input, as buildSearchTerms passes it. The list may repeat the activity
// itself; the duplicate is removed there.
QStringList CommandExecutor::activitySynonyms(const QString &activity)
{
    if (activity == QLatin1String("run") || activity == QLatin1String("running"))
        return {QStringLiteral("running"), QStringLiteral("workout")};
    if (activity == QLatin1String("study") || activity == QLatin1String("studying"))
        return {QStringLiteral("study"), QStringLiteral("focus")};
    if (activity == QLatin1String("drive") || activity == QLatin1String("driving"))
        return {QStringLiteral("driving"), QStringLiteral("commute")};
    if (activity == QLatin1String("sleep") || activity == QLatin1String("sleeping"))
        return {QStringLiteral("sleep"), QStringLiteral("bedtime")};
    return {};
}

// Turns each run of characters other than letters and digits, in any script, into one space:
// "Hip-Hop & R&B" becomes "hip hop r b". Text made only of symbols becomes empty.
QString CommandExecutor::normalizedDiscoveryText(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return text.toLower().replace(separators, QStringLiteral(" ")).trimmed();
}

// Compares whole words, and the position counts words: "hip hop" in "play some Hip-Hop" is at 2,
// while "pop" is not found in "popular".
std::optional<int> CommandExecutor::discoveryPhrasePosition(const QString &phrase, const QString &text)
{
    const QStringList textTokens = normalizedDiscoveryText(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList phraseTokens = normalizedDiscoveryText(phrase).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // An empty phrase would otherwise equal the empty range at position 0 and count as found.
    if (phraseTokens.isEmpty() || phraseTokens.size() > textTokens.size())
        return std::nullopt;
    for (qsizetype i = 0; i + phraseTokens.size() <= textTokens.size(); ++i) {
        if (std::equal(phraseTokens.begin(), phraseTokens.end(), textTokens.begin() + i))
            return int(i);
    }
    return std::nullopt;
}

// Only the first filled slot among mood, genre and activity supplies the base, so a mood hides a
// genre.
QStringList CommandExecutor::buildSearchTerms(const MusicIntent &intent, const QString &groundingQuery)
{
    QStringList base;
    if (!intent.mood.isEmpty()) {
        const QString mood = intent.mood.toLower();
        base = QStringList{mood} + MusicDiscoveryTaxonomy::moodAliases(mood);
    } else if (!intent.genre.isEmpty()) {
        const QString genre = intent.genre.toLower();
        base = QStringList{genre} + MusicDiscoveryTaxonomy::genreAliases(genre);
    } else if (!intent.activity.isEmpty()) {
        const QString activity = intent.activity.toLower();
        base = QStringList{activity} + activitySynonyms(activity);
    }

    QList<std::pair<int, QString>> grounded;
    for (const QString &term : std::as_const(base)) {
        if (const auto position = discoveryPhrasePosition(term, groundingQuery))
            grounded.append({*position, term});
    }
    // Terms found in the user's words lead, in the order they were typed. With activity "running"
    // and the words "workout songs for running", workout is at 0 and running at 3, so the terms
    // start workout, running. A stable sort keeps the base order for equal positions.
    std::stable_sort(grounded.begin(), grounded.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QStringList candidates;
    for (const auto &entry : std::as_const(grounded))
        candidates.append(entry.second);
    // Adds the whole base again so that terms absent from the user's words are kept too; the loop
    // below drops the repeats.
    candidates += base;
    for (const QString &word : intent.query.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!queryStopWords().contains(word))
            candidates.append(word);
    }

    QStringList terms;
    QSet<QString> seen;
    for (const QString &candidate : std::as_const(candidates)) {
        // Repeats are judged by the normalised form but the first spelling is returned: after
        // "hip-hop", "hip hop" is skipped.
        const QString normalized = normalizedDiscoveryText(candidate);
        if (normalized.isEmpty() || seen.contains(normalized))
            continue;
        seen.insert(normalized);
        terms.append(candidate);
    }
    return terms;
}

QList<Playlist> CommandExecutor::exactMatchingPlaylists(const HomeResponse &page, const QStringList &terms)
{
    // The temporary page view lives to the end of this expression, and the accumulator has copied
    // its playlists by then.
    return exactPasses(NormalizedPage(page), normalizedTerms(terms)).result;
}

QList<Playlist> CommandExecutor::rankedPlaylists(const HomeResponse &page, const QStringList &terms, bool includeFallback)
{
    return ranked(NormalizedPage(page), normalizedTerms(terms), includeFallback);
}

QList<Song> CommandExecutor::rankedSongs(const HomeResponse &page, const QStringList &terms)
{
    return songsOnMatchingShelves(NormalizedPage(page), normalizedTerms(terms));
}

} // namespace tamro
