#pragma once

// The app's pages, each opened the way a user reaches it and waited for
// until it shows its content, for the UI tests and benches that measure a
// page once it is there; and a count of the frames a window draws.

#include "FrameCounter.h"

#include <QString>
#include <QStringList>

namespace tamro::test {

class UiDriver;

// The pages by name: home, explore, charts, moodsAndGenres, newReleases,
// search, searchSongs, podcasts, library, likedMusic, history, album, artist,
// playlist, videoHome, videoExplore, shorts, shortsStopped, subscriptions,
// channel, watchPaused.
QStringList uiPageNames();
// Opens the page of that name on a started app; false when it did not show
// its content in the driver's time (or the name is none of the above).
bool openUiPage(UiDriver &ui, const QString &name);

// Whether the signed-in account arrived (the sidebar names it) within 30 s.
// Its arrival after the content showed refreshes every music page: a test
// reads them after it, or holds a page that goes.
bool accountArrived(UiDriver &ui);

// Lets the app run until the window has drawn nothing for a second (a
// page's transitions, fades and late artwork over), for at most
// `maxSeconds`; whether it came to rest.
bool settle(UiDriver &ui, FrameCounter &frames, int maxSeconds = 15);

} // namespace tamro::test
