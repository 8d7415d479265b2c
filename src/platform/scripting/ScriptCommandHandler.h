#pragma once

// The script commands as the bus delivers them: a command, its direct
// parameter and its named arguments, as plain Qt values. The handler answers
// with a result text, an error, or both (the queries without a player).

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace tamro {

enum class ScriptCommand {
    play,
    playVideo,
    pause,
    playPause,
    nextTrack,
    previousTrack,
    setVolume,
    toggleShuffle,
    cycleRepeat,
    toggleMute,
    getPlayerInfo,
    likeTrack,
    dislikeTrack,
    getPlayQueue,
    playTrackAtIndex,
    playVideos,
    addToQueue,
    removeFromQueue,
};

// "Play", "PlayVideo", …: the log's and the bus method's name.
QString shortName(ScriptCommand command);

struct ScriptError
{
    // The script error numbers: a parameter of the wrong type, a missing
    // object or index, a refused command.
    static constexpr int invalidParameter = -1700;
    static constexpr int notFound = -1728;
    static constexpr int refused = -10000;

    int number = 0;
    QString message;

    friend bool operator==(const ScriptError &, const ScriptError &) = default;
};

struct ScriptResult
{
    std::optional<QString> text;
    std::optional<ScriptError> error;
};

class ScriptCommandHandler
{
public:
    virtual ~ScriptCommandHandler() = default;
    // `directParameter` is invalid when the command has none; `arguments`
    // holds the named ones that were given.
    virtual ScriptResult perform(ScriptCommand command, const QVariant &directParameter,
                                 const QVariantMap &arguments) = 0;
};

} // namespace tamro
