/*
 * Turns a script command into its fixed name through a switch over the enumeration. It keeps no
 * state, and a value outside the enumeration gives a null string.
 */
#include "platform/scripting/ScriptCommandHandler.h"

namespace tamro {

QString shortName(ScriptCommand command)
{
    // Without a default label, compilers that check switches over enumerations can warn when a new
    // command has no name here. The spellings equal the slot names of ScriptingAdaptor, which Qt
    // publishes as the bus methods, so a rename has to be made in both places.
    switch (command) {
    case ScriptCommand::play: return QStringLiteral("Play");
    case ScriptCommand::playVideo: return QStringLiteral("PlayVideo");
    case ScriptCommand::pause: return QStringLiteral("Pause");
    case ScriptCommand::playPause: return QStringLiteral("PlayPause");
    case ScriptCommand::nextTrack: return QStringLiteral("NextTrack");
    case ScriptCommand::previousTrack: return QStringLiteral("PreviousTrack");
    case ScriptCommand::setVolume: return QStringLiteral("SetVolume");
    case ScriptCommand::toggleShuffle: return QStringLiteral("ToggleShuffle");
    case ScriptCommand::cycleRepeat: return QStringLiteral("CycleRepeat");
    case ScriptCommand::toggleMute: return QStringLiteral("ToggleMute");
    case ScriptCommand::getPlayerInfo: return QStringLiteral("GetPlayerInfo");
    case ScriptCommand::likeTrack: return QStringLiteral("LikeTrack");
    case ScriptCommand::dislikeTrack: return QStringLiteral("DislikeTrack");
    case ScriptCommand::getPlayQueue: return QStringLiteral("GetPlayQueue");
    case ScriptCommand::playTrackAtIndex: return QStringLiteral("PlayTrackAtIndex");
    case ScriptCommand::playVideos: return QStringLiteral("PlayVideos");
    case ScriptCommand::addToQueue: return QStringLiteral("AddToQueue");
    case ScriptCommand::removeFromQueue: return QStringLiteral("RemoveFromQueue");
    }
    return {};
}

} // namespace tamro
