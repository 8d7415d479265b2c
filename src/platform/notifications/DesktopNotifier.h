#pragma once

// Posts the desktop's user notifications. The D-Bus form talks to
// org.freedesktop.Notifications; tests use a recording fake.

#include "async/Task.h"

#include <QString>

namespace tamro {

struct DesktopNotification
{
    // Stable per subject: a repeat reuses it.
    QString identifier;
    QString title;
    // Plain text; a notifier escapes it where the server reads markup.
    QString body;
};

class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;

    // Whether notifications can be shown at all.
    virtual Task<bool> requestAuthorization() = 0;
    // Ends with an Error when the server refused the notification.
    virtual Task<void> post(DesktopNotification notification) = 0;
};

} // namespace tamro
