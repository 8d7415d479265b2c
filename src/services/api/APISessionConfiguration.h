#pragma once

// The URL session of the API clients: one QNetworkAccessManager with the
// common user agent and time limits. The music client and the video client
// each make one from make().

#include "async/Clock.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <chrono>

namespace tamro {

struct APISessionConfiguration
{
    static const QString userAgent;

    // Qt's HTTP/1.1 backend opens at most six connections per host; the value
    // is kept here for reference, Qt 6.4 has no switch for it.
    int maximumConnectionsPerHost = 6;
    // Longest time without any bytes moving.
    std::chrono::milliseconds requestTimeout{15000};
    // Longest time for a whole exchange.
    std::chrono::milliseconds resourceTimeout{30000};
    // Most bytes of one answer that are read: far above the largest page the
    // services send (about 1 MB), so only a broken or hostile answer meets it.
    qint64 maximumAnswerSize = 32 * 1024 * 1024;

    static APISessionConfiguration make() { return {}; }
};

// The session every request of one client goes through. Its manager keeps no
// cookies: a cookie only ever travels in a header the client sets itself.
// The time limits run on `clock`.
class APISession : public QObject
{
    Q_OBJECT
public:
    explicit APISession(APISessionConfiguration configuration = APISessionConfiguration::make(),
                        Clock &clock = Clock::system(), QObject *parent = nullptr);

    QNetworkAccessManager &manager() { return m_manager; }
    const APISessionConfiguration &configuration() const { return m_configuration; }
    Clock &clock() const { return m_clock; }

private:
    APISessionConfiguration m_configuration;
    Clock &m_clock;
    QNetworkAccessManager m_manager;
};

} // namespace tamro
