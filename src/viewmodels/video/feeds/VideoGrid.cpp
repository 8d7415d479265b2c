/*
 * Works out how many cards fit a width and how wide they get, and exposes this to QML as an
 * application-owned singleton.
 */
#include "VideoGrid.h"

#include <QCoreApplication>
#include <QJSEngine>

#include <algorithm>
#include <cmath>

namespace tamro {

int VideoGridColumns::columnCount(double width)
{
    if (!std::isfinite(width))
        return 1;
    // At 900 points, 916 / 226 gives 4 columns, and cardWidth() yields (900 − 48) / 4 = 213.
    const double fitting = std::floor((width + spacing) / (minimumCardWidth + spacing));
    // Capped before the cast, since a huge double doesn't fit an int.
    return std::max(1, int(std::min(fitting, 1000.0)));
}

double VideoGridColumns::cardWidth(double width)
{
    if (!std::isfinite(width))
        return 0;
    const int n = columnCount(width);
    return std::clamp((width - spacing * (n - 1)) / n, 0.0, maximumCardWidth);
}

VideoGrid::VideoGrid(QObject *parent)
    : QObject(parent)
{
}

VideoGrid *VideoGrid::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new VideoGrid(QCoreApplication::instance());
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

} // namespace tamro
