#pragma once

// The eighteen script commands over the one music player. Every command
// checks its parameters and the player in a fixed order, then acts at once
// or in a task it does not wait for; nothing is kept between commands.

#include "platform/scripting/ScriptCommandHandler.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace tamro {

class PlayerService;

class ScriptCommands final : public ScriptCommandHandler
{
public:
    // The player the commands act on; `PlayerService::shared` by default,
    // null until the app has built it.
    using PlayerProvider = std::function<PlayerService *()>;
    explicit ScriptCommands(PlayerProvider player = {});

    ScriptResult perform(ScriptCommand command, const QVariant &directParameter,
                         const QVariantMap &arguments) override;

    // While `isReady` answers false, a command that passed its checks and
    // acts on the player is held and answered as done; the two queries
    // answer at once. `releaseHeldCommands` runs the held ones in arrival
    // order once `isReady` answers true.
    void holdUntil(std::function<bool()> isReady);
    void releaseHeldCommands();
    qsizetype heldCommandCount() const { return m_held.size(); }

    // A trimmed id under the one id rule (models/ServiceId.h), else nothing.
    static std::optional<QString> scriptVideoId(const QVariant &value);
    // One id, or a non-empty list of ids every one of which is valid.
    static std::optional<QStringList> videoIdList(const QVariant &value);
    // Integer types, and integral doubles inside the 64-bit range.
    static std::optional<qint64> scriptInteger(const QVariant &value);

    // The two query documents; nothing when a number cannot be written. The
    // queue document holds at most this many tracks, from the first; its
    // "totalCount" and "truncated" say what was left out.
    static constexpr qsizetype queueDocumentTrackLimit = 1000;
    static std::optional<QString> playerDocument(const PlayerService &player);
    static std::optional<QString> queueDocument(const PlayerService &player);

private:
    PlayerService *player() const;
    ScriptResult performWithPlayer(ScriptCommand command, PlayerService &player, const QVariant &directParameter,
                                   const QVariantMap &arguments);

    struct HeldCommand
    {
        ScriptCommand command = ScriptCommand::play;
        QVariant directParameter;
        QVariantMap arguments;
    };

    PlayerProvider m_player;
    std::function<bool()> m_isReady;
    QList<HeldCommand> m_held;
};

} // namespace tamro
