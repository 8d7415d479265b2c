#pragma once

// Whether a request may go out without the user's session. Shared by the
// music and the video client.

namespace tamro {

enum class RequestAuthPolicy {
    // Send the session when it can be used, otherwise go signed out.
    optional,
    // Without a usable session, fail with notAuthenticated before sending.
    required,
};

} // namespace tamro
