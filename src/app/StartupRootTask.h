#pragma once

// The start-up root task's course, over any sign-in service with the auth
// service's members (so its table runs on a fake): the login check for the
// key it was started with, then the choice of the one playback clean-up.

#include "async/DiagnosticsLogger.h"
#include "async/Task.h"
#include "models/ServiceProtocols.h"

#include <QPointer>

#include <optional>

namespace tamro {

enum class StartupPlaybackCleanup {
    // A sign-out happened earlier in this launch.
    forSignOut,
    // Not signed in: guest playback from the last launch is dropped, video stops.
    forGuestStartup,
    // Signed in: only guest-owned playback goes; video is left alone.
    forAuthenticatedStartup,
};

inline StartupPlaybackCleanup startupPlaybackCleanupFor(quint64 signOutSequence, AuthState state)
{
    if (signOutSequence != 0)
        return StartupPlaybackCleanup::forSignOut;
    if (state != AuthState::loggedIn)
        return StartupPlaybackCleanup::forGuestStartup;
    return StartupPlaybackCleanup::forAuthenticatedStartup;
}

// Runs the login check for `expected`; true when the run goes on: the check
// settled, nothing cancelled the task, and neither the start-up state nor the
// sign-out sequence moved while it waited.
template<class Auth>
Task<bool> settleStartupSignIn(QPointer<Auth> auth, typename Auth::State expected)
{
    if (!auth)
        co_return false;
    // A run for a state still being settled only starts the login check; the
    // run for its outcome, which follows, is the start.
    if (!expected.is(AuthState::initializing))
        qCInfo(lcApp, "TamroApp: Root task started");
    const quint64 signOutSequence = auth->signOutSequence();
    const bool settled = co_await auth->checkLoginStatusForStartup(expected);
    if (!settled || isCancelled() || !auth || auth->startupState() != std::optional(expected)
        || auth->signOutSequence() != signOutSequence)
        co_return false;
    qCInfo(lcApp, "TamroApp: Login status check complete");
    co_return true;
}

} // namespace tamro
