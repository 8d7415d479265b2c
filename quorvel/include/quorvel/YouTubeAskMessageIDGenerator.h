#pragma once

#include <QtCore/QString>

#include <functional>

namespace quorvel {

// Issues strictly increasing client message ids from a millisecond clock.
// Not synchronised: one owner calls it from one thread.
class YouTubeAskMessageIDGenerator
{
public:
    using Clock = std::function<qint64()>;

    // Default clock: wall-clock milliseconds since 1970.
    explicit YouTubeAskMessageIDGenerator(Clock nowMilliseconds = {});
    YouTubeAskMessageIDGenerator(const YouTubeAskMessageIDGenerator &) = delete;
    YouTubeAskMessageIDGenerator &operator=(const YouTubeAskMessageIDGenerator &) = delete;

    // "youchat-" and a number above the last one issued.
    QString nextMessageID();

private:
    Clock m_nowMilliseconds;
    qint64 m_lastMilliseconds = 0;
};

} // namespace quorvel
