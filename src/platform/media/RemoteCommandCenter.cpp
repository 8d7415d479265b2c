/*
 * Keeps one slot per command and routes events to its handler; enabledChanged fires only on a real
 * flip, after the flag is stored, while interval changes are silent.
 */
#include "platform/media/RemoteCommandCenter.h"

namespace tamro {

void RemoteCommandCenter::setEnabled(RemoteCommand command, bool enabled)
{
    if (slot(command).enabled == enabled)
        return;
    slot(command).enabled = enabled;
    Q_EMIT enabledChanged(command);
}

void RemoteCommandCenter::setPreferredIntervals(RemoteCommand command, const QList<double> &intervals)
{
    slot(command).intervals = intervals;
}

RemoteCommandStatus RemoteCommandCenter::dispatch(const RemoteCommandEvent &event)
{
    const Slot &target = slot(event.command);
    if (!target.enabled || !target.handler)
        return RemoteCommandStatus::commandFailed;
    return target.handler(event);
}

} // namespace tamro
