#pragma once

// What the web data store manager needs of the extensions subsystem: the
// registry of installed extensions and the host that shows the app's web
// views to extensions as tabs of one window.

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamro {

struct ManagedExtensionRecord
{
    QString id;
    // Relative to the extension's folder.
    std::optional<QString> optionsPath;
    std::optional<QString> popupPath;
};

class WebExtensionRegistry
{
public:
    virtual ~WebExtensionRegistry() = default;
    // (id, folder) of the enabled extensions whose files exist, in list order.
    virtual QList<QPair<QString, QUrl>> resolvedURLs() const = 0;
    virtual QList<ManagedExtensionRecord> extensions() const = 0;
};

class WebExtensionHost
{
public:
    virtual ~WebExtensionHost() = default;
    virtual bool hasRegisteredTabs() const = 0;
    // The one synthetic window.
    virtual quint64 windowId() const = 0;
};

} // namespace tamro
