#pragma once

// An extension's pages and files come from "tamro-extension://<id>/<path>",
// never from file URLs: a page's absolute paths ("/lib/x.js") stay inside its
// own folder, and each extension is an origin of its own that cannot reach
// the disk. The files are served from the extension's folder only.

#include <QHash>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QQuickWebEngineProfile;

namespace tamro {

inline constexpr char kExtensionUrlScheme[] = "tamro-extension";

// Registers the scheme with the engine: a secure origin per host, neither
// local nor allowed local access. Once, before the application object.
void registerExtensionUrlScheme();

// "tamro-extension://<id>/" for a registry id; invalid for an id that is no
// host name. Hosts compare without case (the engine lowers them).
QUrl extensionBaseURL(const QString &id);

class ExtensionSchemeHandler;

// The folders of the loaded extensions, served on the profiles it is
// attached to; a request from any other origin than the extension's own
// pages (or the app itself) is denied.
class ExtensionResourceServer
{
public:
    ExtensionResourceServer();
    ~ExtensionResourceServer();
    ExtensionResourceServer(const ExtensionResourceServer &) = delete;
    ExtensionResourceServer &operator=(const ExtensionResourceServer &) = delete;

    // False when the id forms no host or another extension has that host.
    bool addFolder(const QString &id, const QString &folder);
    bool isEmpty() const { return m_folders.isEmpty(); }

    // The file a request for `url` reads: inside the folder of the url's
    // extension, also through links, and a regular file; else none.
    std::optional<QString> filePath(const QUrl &url) const;
    // Whether a request from `initiator` (a serialized origin; empty for the
    // app's own loads) may read `url`.
    static bool allowsInitiator(const QUrl &url, const QUrl &initiator);

    // Serves the scheme on `profile` from now on; once per profile.
    void attach(QQuickWebEngineProfile *profile);

private:
    QHash<QString, QString> m_folders;
    std::unique_ptr<ExtensionSchemeHandler> m_handler;
};

} // namespace tamro
