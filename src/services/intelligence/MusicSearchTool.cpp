/*
 * Gives a language model a catalogue search it can call. The model's arguments are decoded from
 * structured content, the query goes to the music client, and the response is flattened into one
 * line of text per match with its id in brackets. The filter never reaches the client; it only
 * decides which kinds from the response are listed. The helper that wraps a name, description and
 * parameter schema into a tool definition also serves the queue tool.
 */
#include "services/intelligence/MusicSearchTool.h"

#include "async/DiagnosticsLogger.h"
#include "models/SearchResponse.h"
#include "models/YTMusicClientProtocol.h"
#include "services/intelligence/GenerableSupport.h"

namespace tamro {

GeneratedContent toolDefinition(const QString &name, const QString &description, const GenerationSchema &parameters)
{
    return GeneratedContent::structure(
        {{QStringLiteral("type"), QStringLiteral("function")},
         {QStringLiteral("function"), GeneratedContent::structure({{QStringLiteral("name"), name},
                                                                   {QStringLiteral("description"), description},
                                                                   {QStringLiteral("parameters"), parameters.jsonSchema()}})}});
}

GenerationSchema MusicSearchTool::Arguments::generationSchema()
{
    // Both properties are required here, although the second is described as an optional filter:
    // no filter is expressed by an empty string or "all", not by leaving the property out.
    return GenerationSchema::structure(QStringLiteral("Arguments"), {}, {
        {QStringLiteral("query"), QStringLiteral("The search query (song title, artist name, album, etc.)"),
         GenerationSchema::string()},
        {QStringLiteral("filter"),
         QStringLiteral("Optional filter: 'songs', 'albums', 'artists', 'playlists', or 'all' for no filter"),
         GenerationSchema::string()},
    });
}

GeneratedContent MusicSearchTool::Arguments::generatedContent() const
{
    return GeneratedContent::structure({{QStringLiteral("query"), query}, {QStringLiteral("filter"), filter}});
}

MusicSearchTool::Arguments MusicSearchTool::Arguments::fromGeneratedContent(const GeneratedContent &content)
{
    return {content.requiredString(u"query"), content.requiredString(u"filter")};
}

MusicSearchTool::Arguments::PartiallyGenerated
MusicSearchTool::Arguments::PartiallyGenerated::fromGeneratedContent(const GeneratedContent &content)
{
    using namespace generable;
    return {partialId(content), partialString(content, u"query"), partialString(content, u"filter")};
}

// The arguments are taken by value so that they live in the coroutine's frame. They are read again
// after the search has suspended, when a caller's own object could already be gone.
Task<QString> MusicSearchTool::call(Arguments arguments) const
{
    // The query is the user's music: debug level only.
    qCDebug(lcAI, "MusicSearchTool searching for: %s", qUtf8Printable(arguments.query));
    const SearchResponse response = co_await client->search(arguments.query);
    const QString &filter = arguments.filter;
    const bool all = filter.isEmpty() || filter == QLatin1String("all");
    // Matching is exact and by the plural word: "albums" lists albums alone, while an empty filter
    // or "all" passes every kind.
    const std::function<bool(QLatin1String)> wants = [&](QLatin1String kind) { return all || filter == kind; };
    const std::function<QString(const QString &)> quoted = [](const QString &text) {
        return QLatin1Char('"') + text + QLatin1Char('"');
    };

    QStringList lines;
    if (wants(QLatin1String("songs"))) {
        // The caps keep the answer short for the model: up to five songs and three of each other
        // kind, so at most 14 lines without a filter. mid() simply returns fewer when the response
        // holds fewer.
        for (const Song &song : response.songs().mid(0, 5)) {
            QStringList artists;
            for (const Artist &artist : song.artists)
                artists.append(artist.name);
            // Two artists A and B give: SONG: "Title" by A, B [videoId: ...].
            lines.append(QStringLiteral("SONG: ") + quoted(song.title) + QStringLiteral(" by ")
                         + artists.join(QStringLiteral(", ")) + QStringLiteral(" [videoId: ") + song.videoId
                         + QLatin1Char(']'));
        }
    }
    if (wants(QLatin1String("albums"))) {
        for (const Album &album : response.albums().mid(0, 3)) {
            lines.append(QStringLiteral("ALBUM: ") + quoted(album.title) + QStringLiteral(" by ")
                         + album.artistsDisplay() + QStringLiteral(" [browseId: ") + album.id + QLatin1Char(']'));
        }
    }
    if (wants(QLatin1String("artists"))) {
        for (const Artist &artist : response.artists().mid(0, 3))
            lines.append(QStringLiteral("ARTIST: ") + artist.name + QStringLiteral(" [channelId: ") + artist.id + QLatin1Char(']'));
    }
    if (wants(QLatin1String("playlists"))) {
        for (const Playlist &playlist : response.playlists().mid(0, 3)) {
            // A playlist may come without an author, so the field is tested before it is read.
            const QString author = playlist.author ? playlist.author->name : QStringLiteral("Unknown");
            lines.append(QStringLiteral("PLAYLIST: ") + quoted(playlist.title) + QStringLiteral(" by ") + author
                         + QStringLiteral(" [playlistId: ") + playlist.id + QLatin1Char(']'));
        }
    }
    // Tests the lines, not the response: with the filter "albums", a response holding only songs
    // also ends here. The model gets a sentence rather than an empty answer.
    if (lines.isEmpty())
        co_return QStringLiteral("No results found for '") + arguments.query + QLatin1Char('\'');
    qCDebug(lcAI, "MusicSearchTool found %ld results", long(lines.size()));
    co_return QStringLiteral("Search results for '") + arguments.query + QStringLiteral("':\n")
        + lines.join(QLatin1Char('\n'));
}

} // namespace tamro
