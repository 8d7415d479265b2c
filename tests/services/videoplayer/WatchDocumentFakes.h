/*
 * Records what the document bookkeeping asks of its page and service, and completes nothing by
 * itself. A load hands back a navigation handle, a replacement parks its callback, and posted
 * tasks queue up until runPosted(). The test then reports each outcome, in whatever order it wants
 * to try.
 */
#pragma once

// A recording page and service for the watch view's document bookkeeping:
// navigations are handles the test makes and reports on, as the page adapter
// would.

#include "services/videoplayer/YouTubeWatchDocuments.h"

#include <QStringList>

#include <deque>

namespace tamro::test {

class RecordingWatchPage final : public YouTubeWatchDocumentPage
{
public:
    // Only exists() looks at this; the other members keep recording while it is false.
    bool present = true;
    QUrl currentUrl;
    bool replacesItself = false;
    bool loadFails = false;
    QStringList calls;
    QStringList scripts;
    QList<ScriptParameters> installs;
    QList<PlayerNavigationRef> loads;
    // Holds the latest replacement's callback only, so a second replaceLocation() overwrites one
    // not yet called. The test passes the result and sets currentUrl itself.
    std::function<void(bool)> pendingReplace;
    struct Posted
    {
        std::function<void()> task;
        int delayMs = 0;
    };
    std::deque<Posted> posted;
    // Raised before use, so the first navigation gets 1001 and no two handles from one page share
    // a number.
    quint64 serial = 1000;

    bool exists() const override { return present; }
    QUrl url() const override { return currentUrl; }
    bool canReplaceItself(const QString &) const override { return replacesItself; }
    PlayerNavigationRef load(const QUrl &url) override
    {
        calls << QStringLiteral("load %1").arg(url.toString());
        // The attempt is already logged, but currentUrl, `loads` and the serial stay as they were,
        // and the caller gets an empty reference.
        if (loadFails)
            return {};
        auto navigation = std::make_shared<PlayerNavigation>(url, ++serial);
        loads << navigation;
        currentUrl = url;
        return navigation;
    }
    void replaceLocation(const QUrl &url, std::function<void(bool)> done) override
    {
        calls << QStringLiteral("replace %1").arg(url.toString());
        pendingReplace = std::move(done);
    }
    void stopLoading() override { calls << QStringLiteral("stop"); }
    void run(const QString &script) override { scripts << script; }
    void installScripts(const ScriptParameters &parameters) override { installs << parameters; }
    void noteTabNavigationStarted(const std::optional<QUrl> &url) override
    {
        calls << QStringLiteral("tabStarted %1").arg(url ? url->toString() : QStringLiteral("none"));
    }
    void noteTabLoadEnded(bool finished) override
    {
        calls << QStringLiteral("tabEnded %1").arg(finished ? u"finished" : u"stopped");
    }
    void post(std::function<void()> task, int delayMs) override { posted.push_back({std::move(task), delayMs}); }

    // Runs the posted tasks that are due within `delayMs`.
    void runPosted(int delayMs = 0)
    {
        // Tasks run in posting order, not by delay. With delays 0, 250 and 100, runPosted(100)
        // runs the first and third and keeps the second, whose delay stays 250 and is not counted
        // down.
        std::deque<Posted> later;
        while (!posted.empty()) {
            Posted next = std::move(posted.front());
            // Removed before it runs, since a task may post more; those land in `posted` and are
            // handled in this same call if due.
            posted.pop_front();
            if (next.delayMs <= delayMs)
                next.task();
            else
                later.push_back(std::move(next));
        }
        posted = std::move(later);
    }
    // Counts scripts that contain the fragment, case-sensitively; several hits in one script count
    // once.
    int countScripts(const QString &fragment) const
    {
        return int(std::count_if(scripts.cbegin(), scripts.cend(), [&](const QString &s) { return s.contains(fragment); }));
    }
};

// Deferrals and recoveries are only logged: `videoId` and the volume change when the test changes
// them.
class RecordingWatchService final : public YouTubeWatchService
{
public:
    double ownVolume = 0.5;
    std::optional<QString> videoId;
    QStringList calls;

    double volume() const override { return ownVolume; }
    std::optional<QString> currentVideoId() const override { return videoId; }
    void deferCurrentVideoReload(std::optional<double> resumeAt) override
    {
        calls << QStringLiteral("defer(%1)").arg(resumeAt ? QString::number(*resumeAt) : QStringLiteral("none"));
    }
    void recoverAfterWebContentProcessTermination(std::optional<double> resumeAt) override
    {
        calls << QStringLiteral("recover(%1)").arg(resumeAt ? QString::number(*resumeAt) : QStringLiteral("none"));
    }
};

} // namespace tamro::test
