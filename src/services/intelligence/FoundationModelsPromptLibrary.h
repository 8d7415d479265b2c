#pragma once

#include "models/Song.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tamro {

// Which wording of the model instructions a command bar uses; fixed for the
// life of its view model.
enum class FoundationModelsPromptVersion { legacy26_0To26_3, optimized26_4AndLater };

// Everything written to the language model for the command bar: the
// instructions of its two jobs and the track lines and queue prompt.
class FoundationModelsPromptLibrary
{
public:
    FoundationModelsPromptLibrary() = delete;

    static QString commandParserInstructions(FoundationModelsPromptVersion version);
    static QString queueAnalystInstructions(FoundationModelsPromptVersion version);

    static QStringList queueTrackLines(const QList<Song> &songs, int currentIndex, bool isPlaying, int limit);
    static QString queueDescriptionPrompt(const QString &trackList, int totalTracks, int shownTracks,
                                          FoundationModelsPromptVersion version);
    static QStringList playlistTrackLines(const QList<Song> &songs, int limit);
};

} // namespace tamro
