/*
 * Both executors only queue the job on a QThreadPool and return at once; a pool thread runs it
 * later.
 */
#include "async/BackgroundExecutor.h"

#include <QThreadPool>

namespace tamro {

BackgroundExecutor defaultBackgroundExecutor()
{
    return [](std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); };
}

BackgroundExecutor poolExecutor(QThreadPool *pool)
{
    return [pool](std::function<void()> job) { pool->start(std::move(job)); };
}

} // namespace tamro
