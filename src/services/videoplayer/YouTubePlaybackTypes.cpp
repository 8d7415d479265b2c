/*
 * Hashes an occurrence from its document and media generations, mixed with the caller's seed.
 */
#include "services/videoplayer/YouTubePlaybackTypes.h"

#include <QHashFunctions>

namespace tamro {

size_t qHash(const YouTubePlaybackOccurrence &occurrence, size_t seed) noexcept
{
    return qHashMulti(seed, occurrence.documentGeneration, occurrence.mediaGeneration);
}

} // namespace tamro
