/*
 * Issues message IDs from a fixed prefix and a millisecond count that rises with each call until
 * it reaches the qint64 maximum, even if the clock stalls or steps back.
 */
#include <quorvel/YouTubeAskMessageIDGenerator.h>

#include <QtCore/QDateTime>

#include <limits>

namespace quorvel {

YouTubeAskMessageIDGenerator::YouTubeAskMessageIDGenerator(Clock nowMilliseconds)
    : m_nowMilliseconds(nowMilliseconds ? std::move(nowMilliseconds)
                                        : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

QString YouTubeAskMessageIDGenerator::nextMessageID()
{
    const qint64 now = m_nowMilliseconds();
    // Saturates rather than overflowing should a clock ever report the maximum.
    const qint64 following = m_lastMilliseconds == std::numeric_limits<qint64>::max() ? m_lastMilliseconds
                                                                                      : m_lastMilliseconds + 1;
    // After 1000, a clock reading of 1000 or 990 gives 1001, while 1500 gives 1500.
    m_lastMilliseconds = std::max(following, now);
    return QStringLiteral("youchat-") + QString::number(m_lastMilliseconds);
}

} // namespace quorvel
