#pragma once

#include "async/Clock.h"
#include "async/WaiterList.h"
#include "services/images/ImageSource.h"

#include <QHash>
#include <QSet>

#include <chrono>

namespace tamro::test {

// Serves images from a table after a short wait and counts every load.
// Loads of a held URL wait until it is released; release every held URL
// before the source goes.
class FakeImageSource : public ImageSource
{
public:
    QHash<QUrl, QImage> images;
    QHash<QUrl, int> loads;
    std::chrono::milliseconds delay{20};
    QSet<QUrl> held;

    void release(const QUrl &url)
    {
        held.remove(url);
        m_waiters.resumeAll();
    }
    void releaseAll()
    {
        held.clear();
        m_waiters.resumeAll();
    }
    int waiting() const { return m_waiters.size(); }

    QImage cachedImage(const QUrl &, std::optional<QSizeF>) const override { return {}; }
    Task<QImage> image(QUrl url, std::optional<QSizeF>) override
    {
        ++loads[url];
        co_await Clock::system().sleep(delay);
        while (held.contains(url))
            co_await m_waiters.wait();
        co_return images.value(url);
    }
    int totalLoads() const
    {
        int total = 0;
        for (int n : loads)
            total += n;
        return total;
    }

private:
    WaiterList m_waiters;
};

} // namespace tamro::test
