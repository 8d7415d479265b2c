#pragma once

// The task a paged list's row starts for the next page, keyed as the list
// keys its row (a trigger, a token, a count): the row asks once per key.
//
// A page that neither arrived nor failed (cancelled by something other than
// the row, or not asked for because the list was busy) leaves the key
// unspent, so the next ask loads. One cancelled so while the row still waits
// is asked for again once; a second such cancellation before a page comes
// leaves the next ask to the row, so a request ended at once cannot loop.
// Retry's cancel begins anew and forgets the key; the row leaving or made
// anew cancels nothing (a page the list still wants goes on, asked once).

#include "async/KeyedTask.h"
#include "async/Task.h"

#include <functional>
#include <utility>

namespace tamro {

template<class Key>
class NextPageTask
{
public:
    // `loadPage` asks for the page and says how it ended through arrived(),
    // failed() or cancelled(), or none when it asked for nothing. `askAgain`
    // has the row ask once more where it still waits.
    NextPageTask(std::function<Task<void>()> loadPage, std::function<void()> askAgain)
        : m_loadPage(std::move(loadPage))
        , m_askAgain(std::move(askAgain))
    {
    }

    // The row asks.
    void start(const Key &key)
    {
        m_task.start(key, [this](Key) { return run(); });
    }
    // Retry begins anew: the page is cancelled.
    void cancel() { m_task.cancel(); }

    // A new first page: its cancelled page is asked for again.
    void startOver() { m_askedAgain = false; }
    void arrived()
    {
        m_outcome = Outcome::arrived;
        m_askedAgain = false;
    }
    void failed() { m_outcome = Outcome::failed; }
    void cancelled() { m_outcome = Outcome::cancelled; }

private:
    enum class Outcome { none, arrived, failed, cancelled };

    Task<void> run()
    {
        m_outcome = Outcome::none;
        co_await m_loadPage();
        // The row's cancel, or its owner's going, settles the key; nothing
        // here may be touched then.
        if (isCancelled() || m_outcome == Outcome::arrived || m_outcome == Outcome::failed)
            co_return;
        m_task.release();
        if (m_outcome == Outcome::cancelled && !std::exchange(m_askedAgain, true))
            m_askAgain();
    }

    std::function<Task<void>()> m_loadPage;
    std::function<void()> m_askAgain;
    Outcome m_outcome = Outcome::none;
    bool m_askedAgain = false;
    KeyedTask<Key> m_task;
};

} // namespace tamro
