#pragma once

#include "async/Task.h"

#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <optional>

namespace tamro {

// Where views and the colour work get artwork from. A null image means "no
// image": nothing here reports an error.
class ImageSource
{
public:
    virtual ~ImageSource() = default;

    // The memory tier only, from any thread; never loads.
    virtual QImage cachedImage(const QUrl &url, std::optional<QSizeF> targetSize) const = 0;
    // Memory, then a running load of the same key, then disk and network.
    // Cancelling the caller does not stop the load.
    virtual Task<QImage> image(QUrl url, std::optional<QSizeF> targetSize) = 0;
};

} // namespace tamro
