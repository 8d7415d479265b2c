#pragma once

// A video page whose content one load brings: at most one run at a time,
// later callers join it, and a run made stale by cancelLoad() changes
// nothing. A subclass supplies the run.

#include "SingleFlightLoad.h"
#include "YouTubeFeedModel.h"

namespace tamro {

class YouTubeFirstPageModel : public YouTubeFeedModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the video page models")

public:
    qint64 loadGeneration() const { return m_load.generation(); }
    bool isLoadRunning() const { return m_load.isRunning(); }

    // Returns at once when loaded; joins a running load.
    Task<void> loadAsync();

    Q_INVOKABLE void load();
    // Stops the load and makes a running one stale; the page stays as it is.
    Q_INVOKABLE void cancelLoad();

protected:
    using YouTubeFeedModel::YouTubeFeedModel;

    // One run under the generation `runID`.
    virtual Task<void> performLoad(qint64 runID) = 0;
    bool isCurrentRun(qint64 runID) const { return m_load.isCurrent(runID); }

private:
    SingleFlightLoad m_load;
};

} // namespace tamro
