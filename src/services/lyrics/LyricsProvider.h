#pragma once

#include "async/Task.h"
#include "models/Lyrics.h"

#include <QString>

namespace tamro {

// A source of lyrics. search() never throws: a source that cannot answer
// (network, status, decoding, nothing found) reports unavailable. It runs on
// the main thread; the service starts every source's search at once.
class LyricsProvider
{
public:
    virtual ~LyricsProvider() = default;
    // A short fixed name: "YTMusic" or "LRCLib".
    virtual QString name() const = 0;
    virtual Task<LyricResult> search(LyricsSearchInfo info) = 0;
};

} // namespace tamro
