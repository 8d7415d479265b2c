#pragma once

#include "BridgeFakes.h"
#include "BridgeMessages.h"

#include "async/ManualClock.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <memory>

namespace tamro::testing {

// A coordinator on document 3 (document id 42) between the two fakes, fed
// through the multiplexer as the transport would.
struct BridgeHarness
{
    ManualClock clock;
    FakePlayer player;
    FakeWebView web;
    std::unique_ptr<PlaybackBridgeCoordinator> coordinator;
    PlaybackBridgeMultiplexer multiplexer;
    PlaybackBridgeSender sender;

    BridgeHarness()
    {
        web.commitUpTo(3);
        player.intentIssuedAt = kIntentIssuedAt;
        coordinator = std::make_unique<PlaybackBridgeCoordinator>(player, web, clock);
        web.currentCoordinator = coordinator.get();
        multiplexer.setCoordinator(coordinator.get());
        sender.webView = &web.view;
        sender.isMainFrame = true;
        sender.pageUrl = QUrl(QStringLiteral("https://music.youtube.com/watch?v=abc"));
    }

    void post(const QJsonObject &message) { postRaw(QJsonDocument(message).toJson(QJsonDocument::Compact)); }
    void postRaw(const QByteArray &json) { multiplexer.didReceive(json, sender); }

    // Runs what the posts started until nothing more is ready.
    static void settle()
    {
        for (int i = 0; i < 30; ++i)
            QCoreApplication::processEvents();
    }

    // Applies a plain content report and forgets its calls.
    void applyBaseline(qint64 mediaGeneration = 2, double epoch = kEpoch)
    {
        post(stateUpdate(QStringLiteral("abc"), 1, mediaGeneration, epoch));
        settle();
        player.calls.clear();
        web.calls.clear();
    }
};

} // namespace tamro::testing
