#pragma once

// Web extensions without an extension runtime (the engine has none): an
// extension is a folder whose manifest is read here; its content scripts
// become per-view scripts with "@match" lines the engine honours, its CSS a
// script that adds a style element. Nothing else of an extension runs.

#include "platform/web/WebViewConfiguration.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tamro {

// Chromium's match-pattern grammar: "<all_urls>" or
// "<scheme>://<host><path>" with scheme "*", "http", "https", "file", "ftp",
// "ws" or "wss"; host "*", "*.<domain>" or a domain (empty for file); a path
// starting with "/" where "*" matches anything.
class WebExtensionMatchPattern
{
public:
    static std::optional<WebExtensionMatchPattern> parse(const QString &text);

    const QString &text() const { return m_text; }
    bool matches(const QUrl &url) const;

    friend bool operator==(const WebExtensionMatchPattern &a, const WebExtensionMatchPattern &b)
    {
        return a.m_text == b.m_text;
    }

private:
    QString m_text;
    bool m_allUrls = false;
    QString m_scheme;
    QString m_host;
    bool m_anySubdomain = false;
    QString m_path;
};

struct WebExtensionContentScript
{
    QList<WebExtensionMatchPattern> matches;
    // Paths inside the extension folder.
    QStringList js;
    QStringList css;
    WebViewScript::InjectionPoint runAt = WebViewScript::InjectionPoint::deferred;
    bool allFrames = false;
};

// One loaded extension: its manifest, its folder and what it was granted.
struct WebExtensionContext
{
    QString uniqueIdentifier;
    QString displayName;
    QString version;
    int manifestVersion = 0;
    // The extension's folder on disk, absolute.
    QString folder;
    // Its root as the pages see it: "tamro-extension://<id>/".
    QUrl baseURL;
    QJsonObject manifest;
    // From "options_ui.page" or "options_page"; empty when none.
    QUrl optionsPageURL;
    QList<WebExtensionContentScript> contentScripts;
    QStringList grantedPermissions;
    QList<WebExtensionMatchPattern> grantedMatchPatterns;
    // One script world per extension.
    quint32 worldId = 0;

    // Reads and checks "manifest.json" (name, version, manifest version 2 or
    // 3) of the extension `id`; absent with `error` set when the folder is no
    // extension. Without an id it has no pages.
    static std::optional<WebExtensionContext> load(const QString &folder, const QString &id, QString *error);

    // A page path of the manifest or the registry as a URL of this extension;
    // none when it is no path inside the folder (extensionResourceURL) or a
    // link takes it out of the folder.
    std::optional<QUrl> resourceURL(const QString &path) const;
};

// A page path of an extension inside its root `baseURL`: a leading "/" means
// the extension's root, never the disk's. None for a URL with a scheme or
// host, an empty path, or one that leaves the root (for a file URL also
// through a link).
std::optional<QUrl> extensionResourceURL(const QString &path, const QUrl &baseURL);

// The file at `path` inside `folder` ("/" is the folder's root): canonical,
// a regular file, and inside the folder also after following links; else
// none. Every read of an extension's files goes through here.
std::optional<QString> extensionFilePath(const QString &folder, const QString &path);

// An extension's manifest, scripts and styles are read whole, up to this:
// what lies at such a path may be a FIFO or a link to /dev/zero, and a
// bundled script runs to megabytes.
constexpr qint64 kExtensionFileSizeLimit = qint64(64) << 20;

// The match patterns of a manifest's content scripts, each string once, in
// first-seen order; invalid ones are left out.
QList<WebExtensionMatchPattern> contentScriptMatchPatterns(const QJsonObject &manifest);

class WebExtensionController
{
public:
    // First world of the extensions; below it are the page's and the app's.
    static constexpr quint32 kFirstExtensionWorld = 10;

    // Takes the context in; false when its content scripts cannot be read.
    bool load(WebExtensionContext &context, QString *error);
    qsizetype loadedCount() const { return m_loaded.size(); }

    // The content scripts of every loaded extension, for a view that attaches
    // itself to the extensions.
    QList<WebViewScript> contentScripts() const { return m_scripts; }

private:
    QStringList m_loaded;
    QList<WebViewScript> m_scripts;
};

} // namespace tamro
