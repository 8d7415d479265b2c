#pragma once

#include <QUrl>

namespace tamro {

// Where the real music and video clients send their requests in place of
// the service: tests point them at a loopback server.
struct ClientOrigins
{
    // The music client's origin (its API and the page its key is read from).
    QUrl music;
    // The video client's API base.
    QUrl video;
};

} // namespace tamro
