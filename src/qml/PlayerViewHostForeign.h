#pragma once

// The player web view's container as the QML type PlayerViewHost.

#include "platform/web/PlayerViewHost.h"

#include <QtQml/qqmlregistration.h>

namespace tamro {

struct PlayerViewHostForeign
{
    Q_GADGET
    QML_FOREIGN(tamro::PlayerViewHost)
    QML_NAMED_ELEMENT(PlayerViewHost)
};

} // namespace tamro
