#pragma once

// What a web view is made with: the profile, its own scripts (never the
// profile's collection), settings and the objects its web channel offers.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

class QObject;
class QQuickWebEngineProfile;

namespace tamro {

class WebExtensionController;

struct WebViewScript
{
    enum class InjectionPoint { documentCreation, documentReady, deferred };

    // The engine's main world; pages see what runs there.
    static constexpr quint32 kMainWorld = 0;
    static constexpr quint32 kApplicationWorld = 1;
    // Every view's web channel lives in this world of its own: no page
    // script, and none of our other scripts, reaches its transport.
    static constexpr quint32 kChannelWorld = 3;

    QString name;
    QString source;
    InjectionPoint injectionPoint = InjectionPoint::documentCreation;
    quint32 worldId = kMainWorld;
    bool runsOnSubFrames = false;
};

struct WebViewConfiguration
{
    QQuickWebEngineProfile *profile = nullptr;
    QList<WebViewScript> scripts;
    // WebEngineSettings properties by name.
    QVariantMap settings;
    // Registered on the view's own web channel.
    QHash<QString, QObject *> channelObjects;
    // The extensions' controller when the view is attached to them.
    const WebExtensionController *extensionController = nullptr;
};

} // namespace tamro
