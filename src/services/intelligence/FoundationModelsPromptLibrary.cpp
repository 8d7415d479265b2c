/*
 * Builds the text sent to the language model for parsing commands and for describing a queue. The
 * version argument picks between two wordings, and the caller passes it on each call, since
 * nothing here remembers it. For a queue, queueTrackLines produces marked rows, and
 * queueDescriptionPrompt wraps the joined rows in a prompt that refers to those same markers.
 * playlistTrackLines is a separate, unmarked listing that carries video IDs. The fixed instruction
 * texts are built once and then reused.
 */
#include "services/intelligence/FoundationModelsPromptLibrary.h"

#include "services/intelligence/TextFolding.h"

#include <algorithm>

namespace tamro {

namespace {

// Joins the lines with a newline between them and none after the last, so an empty string in the
// list becomes a blank line. The literals are read as UTF-8.
QString instructionLines(std::initializer_list<const char *> texts)
{
    QStringList joined;
    for (const char *text : texts)
        joined.append(QString::fromUtf8(text));
    return joined.join(QLatin1Char('\n'));
}

// The fallback is chosen before the cut, so it is held to the same 30 characters as a real name.
// Playlist rows pass an empty fallback, which leaves nothing after the dash when a song has no
// artists.
QString trackArtistText(const Song &song, const QString &fallback)
{
    const QString artists = song.artistsDisplay();
    return textfolding::firstCharacters(artists.isEmpty() ? fallback : artists, 30);
}

// With the flag set, 1 gives "1 song", while 0 and 2 give "0 songs" and "2 songs". With the flag
// clear the plural is used for 1 as well.
QString songCountText(int count, bool singularWhenOne)
{
    return QString::number(count) + QLatin1Char(' ')
        + (singularWhenOne && count == 1 ? QStringLiteral("song") : QStringLiteral("songs"));
}

} // namespace

// Both wordings ask for a CommandBarParseResult, so the action names, field names and
// version-independent value lists have to stay in step between them and with that type. An edit to
// one text does not carry over to the other.
QString FoundationModelsPromptLibrary::commandParserInstructions(FoundationModelsPromptVersion version)
{
    if (version == FoundationModelsPromptVersion::optimized26_4AndLater) {
        // A function-local static: the string is joined on the first call that takes this branch,
        // with initialization that is thread-safe in C++, and later calls return a cheap shared
        // QString.
        static const QString text = instructionLines({
            "You are Tamro's command-bar parser. Return the best CommandBarParseResult for the user's request.",
            "",
            "Field rules:",
            "- action: play, queue, search, inspectQueue, shuffle, clearQueue, like, dislike, skip, previous, pause, resume",
            "- subject: keep the important search words, including qualifiers like \"hits\", \"greatest\", and \"best of\"",
            "- artist: artist or band name only",
            "- genre: rock, pop, jazz, classical, hip-hop, r&b, electronic, country, folk, metal, indie, latin, k-pop",
            "- mood: upbeat, chill, sad, happy, energetic, relaxing, melancholic, romantic, aggressive, peaceful, groovy",
            "- era: use 1960s, 1970s, 1980s, 1990s, 2000s, 2010s, 2020s, or classic",
            "- version: acoustic, live, remix, instrumental, cover, unplugged, remastered",
            "- activity: workout, study, sleep, party, driving, cooking, focus, running, yoga",
            "",
            "Action rules:",
            "- skip or next -> skip",
            "- pause or stop -> pause",
            "- resume only when the user clearly wants to continue current playback",
            "- clear queue -> clearQueue",
            "- what's in my queue, show queue, or describe my queue -> inspectQueue",
            "- shuffle my queue -> action shuffle with shuffleScope \"queue\"",
            "",
            "Examples:",
            "- \"best of queen\" -> play, subject \"best of queen\", artist \"Queen\"",
            "- \"add some energetic workout music to queue\" -> queue, subject \"energetic workout music\", mood \"energetic\", activity \"workout\"",
            "- \"what's in my queue?\" -> inspectQueue",
            "- \"clear queue\" -> clearQueue",
            "",
            "Prefer play for requests to start music and search for explicit browse or lookup requests. Keep subject concise without dropping meaning.",
        });
        return text;
    }
    // Reached for each version other than the optimized one, so a newly added enum value would get
    // this text unless it is given a branch of its own. The examples show the model that subject
    // keeps the user's words while era is rewritten: "90s" stays in the subject and becomes
    // "1990s" in era.
    static const QString text = instructionLines({
        "You are a music assistant for the Tamro app. Parse the user's natural language command",
        "into a CommandBarParseResult with:",
        "1. The action (play, queue, search, inspectQueue, shuffle, clearQueue, like, skip, pause, etc.)",
        "2. A concise subject string for content requests",
        "3. Parsed search modifiers (artist, genre, mood, era, version, activity)",
        "",
        "PARSE NATURAL LANGUAGE INTO STRUCTURED COMPONENTS:",
        "",
        "Example: \"rolling stones 90s hits\"",
        "-> action: play, subject: \"rolling stones 90s hits\", artist: \"Rolling Stones\", era: \"1990s\"",
        "",
        "Example: \"upbeat rolling stones songs from the 90s\"",
        "-> action: play, subject: \"upbeat rolling stones songs\", artist: \"Rolling Stones\", mood: \"upbeat\", era: \"1990s\"",
        "",
        "Example: \"chill jazz for studying\"",
        "-> action: play, subject: \"chill jazz for studying\", genre: \"jazz\", mood: \"chill\", activity: \"study\"",
        "",
        "Example: \"acoustic covers of pop hits\"",
        "-> action: play, subject: \"acoustic covers of pop hits\", genre: \"pop\", version: \"acoustic cover\"",
        "",
        "Example: \"80s synthwave\"",
        "-> action: play, subject: \"80s synthwave\", genre: \"synthwave\", era: \"1980s\"",
        "",
        "Example: \"add some energetic workout music to queue\"",
        "-> action: queue, subject: \"energetic workout music\", mood: \"energetic\", activity: \"workout\"",
        "",
        "Example: \"best of queen\"",
        "-> action: play, subject: \"best of queen\", artist: \"Queen\"",
        "",
        "COMPONENT EXTRACTION RULES:",
        "- subject: include the essential search words, not filler or command words",
        "- artist: Extract artist name if mentioned (\"Beatles\", \"Velna Orrick\", \"Rolling Stones\")",
        "- genre: rock, pop, jazz, classical, hip-hop, r&b, electronic, country, folk, metal, indie, latin, k-pop",
        "- mood: upbeat, chill, sad, happy, energetic, relaxing, melancholic, romantic, aggressive, peaceful, groovy",
        "- era: Use decade format (1960s, 1970s, 1980s, 1990s, 2000s, 2010s, 2020s) or \"classic\"",
        "- version: acoustic, live, remix, instrumental, cover, unplugged, remastered",
        "- activity: workout, study, sleep, party, driving, cooking, focus, running, yoga",
        "",
        "For simple commands: skip/next -> skip, pause/stop -> pause, play/resume -> resume,",
        "shuffle my queue -> shuffle (shuffleScope: queue), like this -> like,",
        "clear queue -> clearQueue, what's in my queue -> inspectQueue",
    });
    return text;
}

QString FoundationModelsPromptLibrary::queueAnalystInstructions(FoundationModelsPromptVersion version)
{
    // This wording names the four summary fields, and FoundationModelsService::analyzeQueue
    // rejects a result that lacks one of them. The other wording names only the result type and
    // leaves its fields to the schema sent with the request.
    if (version == FoundationModelsPromptVersion::optimized26_4AndLater) {
        static const QString text = instructionLines({
            "You analyze the user's current Tamro queue like a great radio host or tastemaker.",
            "",
            "Rules:",
            "- Sound specific and musical, not robotic.",
            "- Start with the current song when one is marked.",
            "- Describe the arc of the queue: energy shifts, artist clusters, mood pivots, or likely intent.",
            "- Mention 2-4 concrete songs or artists from the list, but do not just enumerate the queue.",
            "- Return a QueueAnalysisSummary with opening, vibe, highlights, and summary.",
            "- The summary field should be 3-5 sentences of flowing prose with no bullets or headings.",
            "- Use only the provided tracks and markers.",
            "- Do not invent facts like release history, lyrics, or album context that are not shown.",
            "- If the list is truncated, say the read is based on the visible slice.",
        });
        return text;
    }
    static const QString text = instructionLines({
        "You are a thoughtful music curator for the Tamro app. Analyze the user's queue",
        "like a radio host or DJ, not a playback UI. Start with the current song, describe",
        "the momentum across nearby tracks, call out a few notable pivots or recurring vibes,",
        "and return a QueueAnalysisSummary.",
    });
    return text;
}

// Lists a window of at most limit songs that always includes the current one. It starts up to four
// songs before the current song and runs forward from there. With 100 songs, index 10 and limit
// 20, start is 10 - 5 + 1 = 6 and end is 26, giving rows 7 to 26 with the current song in row 11.
QStringList FoundationModelsPromptLibrary::queueTrackLines(const QList<Song> &songs, int currentIndex, bool isPlaying,
                                                           int limit)
{
    QStringList result;
    // Must come before the clamp: with no songs the upper bound would be -1, below the lower bound
    // of 0, which std::clamp does not allow.
    if (songs.isEmpty() || limit < 1)
        return result;
    const qsizetype count = songs.size();
    // An index outside the queue is pulled to the nearest song, so -1 marks the first song as the
    // current one.
    const qsizetype current = std::clamp<qsizetype>(currentIndex, 0, count - 1);
    // The look-back shrinks with a small limit so that the current song is not pushed out of the
    // window. With limit 3 and index 10, start is 8 and end is 11, which makes the current song
    // the last row.
    const qsizetype start = std::max<qsizetype>(current - std::min(limit, 5) + 1, 0);
    // Near the end of the queue the window is cut short and not refilled from earlier songs: 10
    // songs, index 9 and limit 20 give start 5 and end 10, so five rows.
    const qsizetype end = std::min<qsizetype>(start + limit, count);
    for (qsizetype p = start; p < end; ++p) {
        const Song &song = songs.at(p);
        QString marker;
        if (p == current)
            marker = isPlaying ? QStringLiteral("NOW PLAYING") : QStringLiteral("CURRENT");
        else
            marker = p > current ? QStringLiteral("UP NEXT") : QStringLiteral("PLAYED");
        // Rows are numbered by position in the whole queue, counted from 1, so a slice can begin
        // at a number above 1.
        result.append(QString::number(p + 1) + QStringLiteral(". [") + marker + QStringLiteral("] ")
                      + textfolding::firstCharacters(song.title, 50) + QStringLiteral(" - ")
                      + trackArtistText(song, QStringLiteral("Unknown Artist")));
    }
    return result;
}

// The counts and the track list arrive separately and are not checked against each other; the
// caller must pass as shownTracks the number of rows that trackList holds.
QString FoundationModelsPromptLibrary::queueDescriptionPrompt(const QString &trackList, int totalTracks, int shownTracks,
                                                              FoundationModelsPromptVersion version)
{
    if (version == FoundationModelsPromptVersion::legacy26_0To26_3) {
        return QStringLiteral("Queue (") + QString::number(totalTracks) + QStringLiteral(" songs, showing ")
            + QString::number(shownTracks) + QStringLiteral("):\n\n") + trackList
            + QStringLiteral("\n\nGive a short, specific analysis of the queue's flow and vibe.");
    }
    QString prompt = QStringLiteral("Queue has ") + songCountText(totalTracks, true) + QStringLiteral(". You can inspect ")
        + songCountText(shownTracks, true) + QStringLiteral(".\n");
    // Tells the model whether it sees everything. 20 of 100 is announced as a slice, 20 of 20 as
    // the full queue.
    prompt += shownTracks < totalTracks
        ? QStringLiteral("This is a focused slice around the current position, not the entire queue.")
        : QStringLiteral("This is the full queue.");
    prompt += QStringLiteral("\n\nTracks:\n");
    // An empty queue gets a sentence in place of the list, so the "Tracks:" heading is not left
    // with nothing beneath it.
    prompt += shownTracks == 0 ? QStringLiteral("No tracks are currently in the queue.") : trackList;
    prompt += QStringLiteral("\n\n");
    // CURRENT and NOW PLAYING are the literal markers written by queueTrackLines; renaming them
    // there means changing them here too.
    prompt += instructionLines({
        "Task:",
        "- Open with the current song if one is marked CURRENT or NOW PLAYING",
        "- Analyze the queue's momentum, taste, and likely mood rather than just listing tracks",
        "- Call out a few concrete songs or artists that define the run",
        "- Keep the response vivid, compact, and natural",
        "- Fill the QueueAnalysisSummary fields instead of returning plain text",
    });
    return prompt;
}

// Takes songs from the start of the list, with no current position and no markers.
QStringList FoundationModelsPromptLibrary::playlistTrackLines(const QList<Song> &songs, int limit)
{
    QStringList result;
    // A negative limit is raised to 0 first and yields an empty list; a limit beyond the list
    // stops at its last song.
    const qsizetype count = std::min<qsizetype>(std::max(limit, 0), songs.size());
    for (qsizetype i = 0; i < count; ++i) {
        const Song &song = songs.at(i);
        // Title and artist are shortened to keep rows compact, but the video ID is written in
        // full, since a shortened ID would no longer identify the video.
        result.append(QString::number(i + 1) + QStringLiteral(". ") + textfolding::firstCharacters(song.title, 50)
                      + QStringLiteral(" - ") + trackArtistText(song, QString()) + QStringLiteral(" (video ID: ")
                      + song.videoId + QLatin1Char(')'));
    }
    return result;
}

} // namespace tamro
