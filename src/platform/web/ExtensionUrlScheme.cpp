#include "platform/web/ExtensionUrlScheme.h"

#include "async/DiagnosticsLogger.h"
#include "platform/web/WebExtensions.h"

#include <QFile>
#include <QMimeDatabase>
#include <QPointer>
#include <QQuickWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace tamro {

namespace {

QString schemeName()
{
    return QString::fromLatin1(kExtensionUrlScheme);
}

} // namespace

void registerExtensionUrlScheme()
{
    if (!QWebEngineUrlScheme::schemeByName(kExtensionUrlScheme).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(kExtensionUrlScheme);
    // One origin per extension, like https's per host.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure: its pages get the APIs of a secure context. Not local, and no
    // local access: a local origin may read file URLs. CORS on: a page's
    // fetch() of its own files works.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl extensionBaseURL(const QString &id)
{
    QUrl url;
    url.setScheme(schemeName());
    url.setHost(id, QUrl::StrictMode);
    url.setPath(QStringLiteral("/"));
    if (!url.isValid() || url.host().isEmpty() || id.isEmpty())
        return QUrl();
    return url;
}

class ExtensionSchemeHandler final : public QWebEngineUrlSchemeHandler
{
public:
    explicit ExtensionSchemeHandler(const ExtensionResourceServer &server)
        : m_server(server)
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        if (job->requestMethod() != "GET" || !ExtensionResourceServer::allowsInitiator(url, job->initiator())) {
            // A page writes both addresses: safe forms, escaped and capped.
            qCWarning(lcExtensions, "Refused a request for %s from %s", qUtf8Printable(logSafeText(logSafeUrl(url))),
                      qUtf8Printable(logSafeText(logSafeUrl(job->initiator()))));
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const std::optional<QString> path = m_server.filePath(url);
        if (!path) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The job owns the file: the engine reads it on its own thread until
        // the job goes.
        auto *file = new QFile(*path, job);
        if (!file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        const QString type = m_mimeTypes.mimeTypeForFile(*path, QMimeDatabase::MatchExtension).name();
        job->reply(type.toUtf8(), file);
    }

    QList<QPointer<QQuickWebEngineProfile>> profiles;

private:
    const ExtensionResourceServer &m_server;
    QMimeDatabase m_mimeTypes;
};

ExtensionResourceServer::ExtensionResourceServer() = default;

ExtensionResourceServer::~ExtensionResourceServer()
{
    if (!m_handler)
        return;
    for (const QPointer<QQuickWebEngineProfile> &profile : std::as_const(m_handler->profiles))
        if (profile)
            profile->removeUrlSchemeHandler(m_handler.get());
}

bool ExtensionResourceServer::addFolder(const QString &id, const QString &folder)
{
    const QUrl base = extensionBaseURL(id);
    if (!base.isValid() || m_folders.contains(base.host()))
        return false;
    m_folders.insert(base.host(), folder);
    return true;
}

std::optional<QString> ExtensionResourceServer::filePath(const QUrl &url) const
{
    if (url.scheme().compare(schemeName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const auto folder = m_folders.constFind(url.host().toLower());
    if (folder == m_folders.cend())
        return std::nullopt;
    // Decoded whole: an encoded "/" or "." counts as one, and the resolver
    // keeps the result inside the folder.
    return extensionFilePath(*folder, url.path(QUrl::FullyDecoded));
}

bool ExtensionResourceServer::allowsInitiator(const QUrl &url, const QUrl &initiator)
{
    // The app's own loads name no initiator; web pages, other extensions and
    // opaque origins may not read an extension's files.
    if (initiator.isEmpty())
        return true;
    return initiator.scheme().compare(schemeName(), Qt::CaseInsensitive) == 0
           && initiator.host().compare(url.host(), Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

void ExtensionResourceServer::attach(QQuickWebEngineProfile *profile)
{
    if (!profile)
        return;
    if (!m_handler)
        m_handler = std::make_unique<ExtensionSchemeHandler>(*this);
    if (m_handler->profiles.contains(profile))
        return;
    if (QWebEngineUrlScheme::schemeByName(kExtensionUrlScheme).name().isEmpty())
        qCWarning(lcExtensions, "The extension URL scheme was not registered at start; extension pages may not load");
    profile->installUrlSchemeHandler(kExtensionUrlScheme, m_handler.get());
    m_handler->profiles.append(QPointer<QQuickWebEngineProfile>(profile));
}

} // namespace tamro
