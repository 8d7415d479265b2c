#pragma once

// The refine sheet's state, held by the playlist page and outliving the
// sheet, and the texts written to the model for one refinement.

#include "models/Song.h"
#include "services/intelligence/FoundationModelsPromptLibrary.h"
#include "services/intelligence/PlaylistChanges.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

struct PlaylistRefinement
{
    // At most this many tracks are described to the model.
    static constexpr int trackLineLimit = 25;

    bool isRefining = false;
    std::optional<PlaylistChanges::PartiallyGenerated> partialChanges;
    std::optional<PlaylistChanges> playlistChanges;
    std::optional<QString> refineError;

    enum class View { prompt, loading, streaming, result };
    View view() const;

    static QString versionLabel(FoundationModelsPromptVersion version);
    static QString instructions(FoundationModelsPromptVersion version);
    static QString prompt(FoundationModelsPromptVersion version, const QList<Song> &tracks, const QString &request);
    // The proposal a finished stream leaves: none unless its last snapshot
    // holds removals and reasoning; an empty order, or one equal to the
    // tracks' own, counts as none.
    static std::optional<PlaylistChanges> proposal(const std::optional<PlaylistChanges::PartiallyGenerated> &last,
                                                   const QList<Song> &tracks);
};

} // namespace tamro
