#pragma once

// A music client for the library tests: each library call is recorded and
// waits until the test finishes it (or, with autoFinish, succeeds after one
// hop through the event loop). A call ends with CancellationError when its
// task is cancelled, as the real client's request does.

#include "support/ScriptedMusicClient.h"
#include "async/Error.h"
#include "async/Task.h"
#include "async/WaiterList.h"
#include "models/library/LibraryContent.h"

#include <QStringList>

#include <memory>

namespace tamro::test {

class FakeLibraryClient : public ScriptedMusicClient
{
public:
    struct Gate
    {
        bool done = false;
        std::exception_ptr error;
        WaiterList waiters;
        void finish(std::exception_ptr failure)
        {
            if (done)
                return;
            done = true;
            error = std::move(failure);
            waiters.resumeAll();
        }
    };
    struct Call
    {
        QString name;
        QStringList args;
        std::shared_ptr<Gate> gate;
        bool finished() const { return gate->done; }
    };

    explicit FakeLibraryClient(Clock &clock) : ScriptedMusicClient(clock), m_hopClock(clock) {}

    QList<Call> calls;
    bool autoFinish = false;
    // When false, new calls ignore their task's cancellation and end only
    // when the test finishes them (a reply already on its way).
    bool cancellable = true;
    // What getLibraryContent answers, read when the call finishes.
    LibraryContentParser::LibraryContent library;

    void finish(qsizetype index, std::exception_ptr error = {}) { calls[index].gate->finish(std::move(error)); }
    void fail(qsizetype index, const QString &message = QStringLiteral("The service refused"))
    {
        finish(index, std::make_exception_ptr(Error(message)));
    }
    QStringList names() const
    {
        QStringList out;
        for (const Call &call : calls)
            out.append(call.name);
        return out;
    }
    int count(const QString &name) const { return int(names().count(name)); }
    int unfinished() const
    {
        int n = 0;
        for (const Call &call : calls)
            n += call.finished() ? 0 : 1;
        return n;
    }

    Task<LibraryContentParser::LibraryContent> getLibraryContent() override
    {
        Task<void> call = record(QStringLiteral("getLibraryContent"), {});
        co_await call;
        co_return library;
    }
    Task<void> subscribeToPlaylist(QString id) override { return record(QStringLiteral("subscribeToPlaylist"), {id}); }
    Task<void> unsubscribeFromPlaylist(QString id) override
    {
        return record(QStringLiteral("unsubscribeFromPlaylist"), {id});
    }
    Task<void> deletePlaylist(QString id) override { return record(QStringLiteral("deletePlaylist"), {id}); }
    Task<void> addSongToPlaylist(QString videoId, QString playlistId, bool) override
    {
        return record(QStringLiteral("addSongToPlaylist"), {videoId, playlistId});
    }
    Task<void> removeSongFromPlaylist(QString videoId, QString setVideoId, QString playlistId) override
    {
        return record(QStringLiteral("removeSongFromPlaylist"), {videoId, setVideoId, playlistId});
    }
    Task<void> subscribeToPodcast(QString id) override { return record(QStringLiteral("subscribeToPodcast"), {id}); }
    Task<void> unsubscribeFromPodcast(QString id) override
    {
        return record(QStringLiteral("unsubscribeFromPodcast"), {id});
    }
    Task<void> subscribeToArtist(QString id) override { return record(QStringLiteral("subscribeToArtist"), {id}); }
    Task<void> unsubscribeFromArtist(QString id) override
    {
        return record(QStringLiteral("unsubscribeFromArtist"), {id});
    }

private:
    Task<void> record(QString name, QStringList args)
    {
        auto gate = std::make_shared<Gate>();
        calls.append(Call{name, args, gate});
        if (autoFinish)
            gate->finish({});
        if (isCancelled())
            gate->finish(std::make_exception_ptr(CancellationError()));
        CancelCallback onCancel;
        if (cancellable)
            onCancel = CancelCallback(TaskContext::current(),
                                      [gate] { gate->finish(std::make_exception_ptr(CancellationError())); });
        if (!gate->done)
            co_await gate->waiters.wait();
        else
            co_await yieldOnce();
        if (gate->error)
            std::rethrow_exception(gate->error);
    }
    // One hop through the event loop, as a finished reply would take.
    Task<void> yieldOnce() { return m_hopClock.sleep(Duration::zero()); }

    Clock &m_hopClock;
};

} // namespace tamro::test
