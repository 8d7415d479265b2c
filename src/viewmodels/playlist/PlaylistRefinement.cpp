/*
 * Picks what the refine sheet shows, writes the instructions and the prompt for the language
 * model, and turns the last snapshot of its answer into a proposal. The view follows from the
 * stored fields alone, so whoever runs a refinement steers the sheet by setting and clearing them.
 * The text functions are static and take the prompt version as an argument; instructions and
 * prompt should be given the same one, since their wording differs by version.
 */
#include "PlaylistRefinement.h"

#include <algorithm>

namespace tamro {

namespace {

// Only a count of exactly one is singular: "0 songs", "1 song", "25 songs".
QString songCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" song") : QStringLiteral(" songs"));
}

} // namespace

PlaylistRefinement::View PlaylistRefinement::view() const
{
    // A run under way goes first, so a proposal left from an earlier run stays hidden until
    // isRefining is cleared. refineError has no part in the choice.
    if (isRefining)
        return partialChanges ? View::streaming : View::loading;
    return playlistChanges ? View::result : View::prompt;
}

QString PlaylistRefinement::versionLabel(FoundationModelsPromptVersion version)
{
    return version == FoundationModelsPromptVersion::optimized26_4AndLater ? QStringLiteral("26.4+")
                                                                           : QStringLiteral("26.0-26.3");
}

QString PlaylistRefinement::instructions(FoundationModelsPromptVersion version)
{
    if (version == FoundationModelsPromptVersion::optimized26_4AndLater) {
        // The empty string becomes a blank line between the role sentence and the rules once the
        // list is joined.
        return QStringList{
            QStringLiteral("You curate playlists for Tamro. Suggest the minimum changes needed to satisfy the request."),
            QString(),
            QStringLiteral("Rules:"),
            QStringLiteral("- A duplicate means the exact same video ID appears twice."),
            QStringLiteral("- Covers, live versions, remasters, and songs by different artists are not duplicates "
                           "unless the video ID matches."),
            QStringLiteral("- Only remove tracks that clearly miss the requested vibe or criteria."),
            QStringLiteral("- Prefer keeping songs when uncertain."),
            QStringLiteral("- Reorder only when it meaningfully improves the requested flow."),
            QStringLiteral("- Always include a brief reasoning string, even when no changes are needed."),
        }.join(QLatin1Char('\n'));
    }
    return QStringList{
        QStringLiteral("You are a music playlist curator. Analyze songs and suggest changes based on the request."),
        QString(),
        QStringLiteral("IMPORTANT RULES:"),
        QStringLiteral("- A \"duplicate\" means the EXACT same video ID appears twice. Different versions/covers"),
        QStringLiteral("  of a song by different artists are NOT duplicates."),
        QStringLiteral("- \"Last Christmas\" by Wham! and \"Last Christmas\" by Jimmy Eat World are DIFFERENT songs."),
        QStringLiteral("- Only suggest removing tracks that truly don't fit the user's criteria."),
        QStringLiteral("- When in doubt, keep the song."),
    }.join(QLatin1Char('\n'));
}

QString PlaylistRefinement::prompt(FoundationModelsPromptVersion version, const QList<Song> &tracks,
                                   const QString &request)
{
    const qsizetype total = tracks.size();
    // With 40 tracks, total is 40 and shown is 25. Both numbers go into the prompt, so the model
    // is told that it sees only part of the list.
    const qsizetype shown = std::min<qsizetype>(total, trackLineLimit);
    const QString lines = FoundationModelsPromptLibrary::playlistTrackLines(tracks, int(shown)).join(QLatin1Char('\n'));
    if (version == FoundationModelsPromptVersion::legacy26_0To26_3) {
        // The numbers are filled in before the track lines and the request are added, so a "%1"
        // inside a title or the user's text is left alone.
        return QStringLiteral("Playlist (%1 songs, showing %2):\n\n").arg(total).arg(shown) + lines
            + QStringLiteral("\n\nRequest: ") + request;
    }
    // As the limit is above zero, shown is 0 only for an empty playlist; the model is then told to
    // propose nothing instead of getting a blank track section.
    const QString trackText = shown == 0
        ? QStringLiteral("No track details fit in the on-device context window.\n"
                         "Return no removals or reordering, and explain that the request needs to be shorter.")
        : lines;
    return QStringLiteral("Playlist has ") + songCount(total) + QStringLiteral(". You can review details for ")
        + songCount(shown) + QStringLiteral(".\n\nTracks:\n") + trackText + QStringLiteral("\n\nRequest: ") + request
        + QStringLiteral("\n\nReturn only the removals, optional reordering, and a brief reasoning string needed for "
                         "the request.");
}

std::optional<PlaylistChanges> PlaylistRefinement::proposal(
    const std::optional<PlaylistChanges::PartiallyGenerated> &last, const QList<Song> &tracks)
{
    // Fields of a snapshot may still be unset, so both are checked before they are read. A removal
    // list that is present but empty passes: the answer may hold only a new order or only
    // reasoning.
    if (!last || !last->removals || !last->reasoning)
        return std::nullopt;
    std::optional<QStringList> order = last->reorderedIds;
    if (order) {
        QStringList current;
        current.reserve(tracks.size());
        for (const Song &song : tracks)
            current.append(song.videoId);
        // Compared as a whole sequence of video ids: for tracks a, b, c the order a, b, c is
        // dropped and b, a, c is kept. Dropping it leaves consumers a single test for whether
        // there is a reordering.
        if (order->isEmpty() || *order == current)
            order.reset();
    }
    return PlaylistChanges{*last->removals, std::move(order), *last->reasoning};
}

} // namespace tamro
