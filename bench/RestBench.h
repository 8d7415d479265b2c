#pragma once

// The harness of the rest bench: each page at rest in a child process of its
// own, beside two reference windows measured in the same run and started as
// a page is, an empty window of the main window's size (the floor) and the
// same window with a timer ticking at every frame's interval on a property
// nothing draws (the least that keeps the main thread busy without a pixel
// changing). The bar: 0 frames on every page, and each page's main-thread
// CPU above the floor at most a tenth of the ticking window's; frames alone
// pass a page that ticks unseen.
//
// The parent runs its own program with --page NAME or --window empty|ticking
// and reads the one result line each child prints.

#include <QString>
#include <QStringList>

class QQuickWindow;

namespace tamro::bench {

// What a child measured over its rest.
struct RestResult
{
    int frames = 0;
    double mainMs = 0;
    double processMs = 0;
    // Whether the window drew nothing for a second before the rest.
    bool settled = false;
};

// `restMs` in the application's own loop, asleep between events: the frames
// `window` drew, the main thread's and the process's CPU time.
RestResult restOn(QQuickWindow *window, int restMs, bool settled);

// Prints the result line the parent reads; returns 0.
int printRestResult(const RestResult &result);

// The child of --window KIND: the reference window, once it has drawn nothing
// for a second, measured over `restMs`. A QGuiApplication must exist.
int measureReferenceWindow(const QString &kind, int restMs);

// The parent: both reference windows, then each page, each a child of
// `program` in private HOME and XDG folders; prints the table and returns 0
// within the bar, 2 over it, 1 when a child failed to run or the ticking
// window stood no higher than the floor.
int runRestBench(const QString &program, const QStringList &pages, int restMs);

} // namespace tamro::bench
