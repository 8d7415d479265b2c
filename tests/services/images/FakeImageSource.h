#pragma once

#include "async/Clock.h"
#include "services/images/ImageSource.h"

#include <QHash>

#include <chrono>

namespace tamro::test {

// Serves images from a table after a short wait and counts every load.
class FakeImageSource : public ImageSource
{
public:
    QHash<QUrl, QImage> images;
    QHash<QUrl, int> loads;
    std::chrono::milliseconds delay{20};

    QImage cachedImage(const QUrl &, std::optional<QSizeF>) const override { return {}; }
    Task<QImage> image(QUrl url, std::optional<QSizeF>) override
    {
        ++loads[url];
        co_await Clock::system().sleep(delay);
        co_return images.value(url);
    }
    int totalLoads() const
    {
        int total = 0;
        for (int n : loads)
            total += n;
        return total;
    }
};

} // namespace tamro::test
