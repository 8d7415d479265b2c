#pragma once

#include "models/Lyrics.h"
#include "services/webplayback/SingletonPlayerWebView.h"

namespace tamro {

using LyricsLineRange = SingletonPlayerWebView::LyricsLineRange;

// One range per line, in line order, as the page's lyrics poll takes them:
// line i is current while startMs <= position < endMs. The end is the next
// line's start (the largest 64-bit value for the last line), shortened to
// time + duration when the line has a positive duration; that sum saturates.
QList<LyricsLineRange> bridgeLineRanges(const SyncedLyrics &lyrics);

} // namespace tamro
