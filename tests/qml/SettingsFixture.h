#pragma once

// Test-only stand-ins for the services the settings panes reach: sign-in,
// the image cache and the update service, each driven from the QML tests.

#include "async/SignalAwait.h"
#include "async/Task.h"
#include "GeneralSettingsController.h"

#include <QDateTime>
#include <QObject>

namespace tamro {

class SettingsFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool signedIn MEMBER signedIn NOTIFY changed)
    Q_PROPERTY(bool signOutSucceeds MEMBER signOutSucceeds NOTIFY changed)
    Q_PROPERTY(int signOutCalls MEMBER signOutCalls NOTIFY changed)
    Q_PROPERTY(qint64 cacheBytes MEMBER cacheBytes NOTIFY changed)
    Q_PROPERTY(int measureCalls MEMBER measureCalls NOTIFY changed)
    // The last update check that long ago; negative for never.
    Q_PROPERTY(int lastCheckSecondsAgo MEMBER lastCheckSecondsAgo NOTIFY changed)

public:
    bool signedIn = false;
    bool signOutSucceeds = false;
    int signOutCalls = 0;
    qint64 cacheBytes = 12'300'000;
    int measureCalls = 0;
    int lastCheckSecondsAgo = -1;

    GeneralSettingsController::Services services()
    {
        GeneralSettingsController::Services services;
        services.isSignedIn = [this] { return signedIn; };
        services.signOut = [this]() -> Task<bool> {
            ++signOutCalls;
            co_return signOutSucceeds;
        };
        services.measureDiskCacheSize = [this]() -> Task<qint64> {
            ++measureCalls;
            co_return cacheBytes;
        };
        services.lastUpdateCheckDate = [this]() -> std::optional<QDateTime> {
            if (lastCheckSecondsAgo < 0)
                return std::nullopt;
            return QDateTime::currentDateTime().addSecs(-lastCheckSecondsAgo);
        };
        services.clearAndMeasureDiskCache = [this]() -> Task<qint64> {
            // The clearing runs until the test lets it finish.
            co_await awaitSignal(this, &SettingsFixture::clearReleased);
            co_return 0;
        };
        return services;
    }

    Q_INVOKABLE void releaseClear() { emit clearReleased(); }

signals:
    void changed();
    void clearReleased();
};

} // namespace tamro
