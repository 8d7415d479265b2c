#pragma once

// The built services seen through the main window's interfaces.

#include "MainWindowServices.h"

namespace tamro {

class SongLikeStatusManager;

class LikeStatusAdapter : public LikeStatusPort
{
public:
    explicit LikeStatusAdapter(SongLikeStatusManager &manager, QObject *parent = nullptr);

    std::optional<Batch> lastLikeEventBatch() const override;
    QString activeAccountID() const override;
    void clearCache() override;

private:
    SongLikeStatusManager &m_manager;
};

} // namespace tamro
