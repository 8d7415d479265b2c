/*
 * Turns an unpacked extension folder into scripts that web views can inject. The context's load
 * reads and checks manifest.json, parses the content script entries with their match patterns and
 * resolves the options page. The controller's load then reads the files those entries name and
 * builds one script per entry, so a context has to be loaded before it is handed over. Paths taken
 * from the manifest pass through the helpers here that keep them inside the extension's folder,
 * while match patterns can also be tested against a URL directly.
 */
#include "platform/web/WebExtensions.h"

#include "async/DiagnosticsLogger.h"

#include "platform/storage/StoredFileRead.h"
#include "platform/web/ExtensionUrlScheme.h"
#include "platform/web/ScriptTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace tamro {

namespace {

const QStringList &knownSchemes()
{
    static const QStringList schemes = {QStringLiteral("*"),   QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("file"), QStringLiteral("ftp"),  QStringLiteral("ws"),
                                        QStringLiteral("wss")};
    return schemes;
}

bool globMatches(const QString &glob, const QString &text)
{
    const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(glob).replace(QStringLiteral("\\*"),
                                                                                     QStringLiteral(".*"))),
        QRegularExpression::DotMatchesEverythingOption);
    return expression.match(text).hasMatch();
}

// "document_idle", a missing value and an unknown one all end up deferred.
WebViewScript::InjectionPoint injectionPointOf(const QString &runAt)
{
    if (runAt == QLatin1String("document_start"))
        return WebViewScript::InjectionPoint::documentCreation;
    if (runAt == QLatin1String("document_end"))
        return WebViewScript::InjectionPoint::documentReady;
    return WebViewScript::InjectionPoint::deferred;
}

// A value that is not an array gives an empty list, and items that are not strings are dropped, so
// a malformed key reads like an absent one.
QStringList stringsOf(const QJsonValue &value)
{
    QStringList result;
    for (const QJsonValue &item : value.toArray())
        if (item.isString())
            result << item.toString();
    return result;
}

// The cleaned path of `path` inside `folder`; none when it climbs out.
std::optional<QString> joinedInside(const QString &folder, const QString &path)
{
    // A null character is refused because file system calls may end the name there and so open
    // another path than the one checked.
    if (folder.isEmpty() || path.contains(QChar(u'\0')))
        return std::nullopt;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString joined = QDir::cleanPath(root + QLatin1Char('/') + path);
    // The slash in the prefix matters: with folder "/ext/abc", the path "../abcd/x.js" cleans to
    // "/ext/abcd/x.js", which starts with "/ext/abc" but not with "/ext/abc/". The test is on text
    // alone and does not follow links; extensionFilePath adds that.
    if (!joined.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return joined;
}

// A file of the extension, refused when its path leaves the folder.
std::optional<QByteArray> readExtensionFile(const QString &folder, const QString &relative)
{
    const std::optional<QString> path = extensionFilePath(folder, relative);
    if (!path)
        return std::nullopt;
    StoredFileRead file = readStoredFile(*path, kExtensionFileSizeLimit);
    if (!file.wasRead())
        return std::nullopt;
    return std::move(file.bytes);
}

} // namespace

std::optional<WebExtensionMatchPattern> WebExtensionMatchPattern::parse(const QString &text)
{
    WebExtensionMatchPattern pattern;
    pattern.m_text = text;
    if (text == QLatin1String("<all_urls>")) {
        pattern.m_allUrls = true;
        return pattern;
    }
    const qsizetype separator = text.indexOf(QLatin1String("://"));
    if (separator <= 0)
        return std::nullopt;
    pattern.m_scheme = text.left(separator);
    if (!knownSchemes().contains(pattern.m_scheme))
        return std::nullopt;
    const QString rest = text.mid(separator + 3);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    QString host = rest.left(slash);
    pattern.m_path = rest.mid(slash);
    if (pattern.m_scheme == QLatin1String("file")) {
        if (!host.isEmpty())
            return std::nullopt;
    } else {
        if (host.isEmpty())
            return std::nullopt;
        // "*.a.com" keeps "a.com" as the host; a bare "*" leaves the host empty, which together
        // with the subdomain flag means any host. A star elsewhere, as in "a.*.com", is refused
        // below.
        if (host.startsWith(QLatin1String("*."))) {
            pattern.m_anySubdomain = true;
            host = host.mid(2);
        } else if (host == QLatin1String("*")) {
            pattern.m_anySubdomain = true;
            host.clear();
        }
        if (host.contains(QLatin1Char('*')))
            return std::nullopt;
        // A port is not part of the grammar's host.
        if (host.contains(QLatin1Char(':')))
            host = host.left(host.indexOf(QLatin1Char(':')));
    }
    pattern.m_host = host.toLower();
    return pattern;
}

bool WebExtensionMatchPattern::matches(const QUrl &url) const
{
    // The URL's port and fragment play no part in the match, so a pattern applies on whatever port
    // the host is served.
    const QString scheme = url.scheme().toLower();
    if (m_allUrls)
        return knownSchemes().contains(scheme) && scheme != QLatin1String("*");
    // A "*" scheme stands for http and https only, narrower than "<all_urls>", which also takes
    // file, ftp, ws and wss.
    if (m_scheme == QLatin1String("*")) {
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return false;
    } else if (scheme != m_scheme) {
        return false;
    }
    const QString host = url.host().toLower();
    if (m_scheme != QLatin1String("file")) {
        // The added dot keeps the match on a label boundary: "*.a.com" takes "a.com" and "x.a.com"
        // but not "xa.com".
        const bool hostMatches = m_host.isEmpty() ? m_anySubdomain
                                                  : host == m_host || (m_anySubdomain && host.endsWith(QLatin1Char('.') + m_host));
        if (!hostMatches)
            return false;
    }
    // The query belongs to the text the path glob sees, so "/page" does not match "/page?x=1"
    // while "/page*" does.
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (url.hasQuery())
        path += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return globMatches(m_path, path);
}

// A null `error` is allowed; otherwise it is written only on failure. Bad match patterns or an
// unusable options page do not fail the load: they are left out.
std::optional<WebExtensionContext> WebExtensionContext::load(const QString &folder, const QString &id,
                                                            QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    const StoredFileRead file = readStoredFile(QDir(folder).filePath(QStringLiteral("manifest.json")),
                                               kExtensionFileSizeLimit);
    if (file.outcome == StoredFileRead::Outcome::refused)
        return fail(QStringLiteral("The folder's manifest.json is %1").arg(file.reason));
    if (!file.wasRead())
        return fail(QStringLiteral("The folder has no readable manifest.json"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &parseError);
    if (!document.isObject())
        return fail(QStringLiteral("manifest.json is not a JSON object"));
    WebExtensionContext context;
    context.manifest = document.object();
    // A missing or non-numeric version reads as 0 and is refused by the check below.
    context.manifestVersion = context.manifest.value(QLatin1String("manifest_version")).toInt();
    context.displayName = context.manifest.value(QLatin1String("name")).toString();
    context.version = context.manifest.value(QLatin1String("version")).toString();
    if (context.manifestVersion != 2 && context.manifestVersion != 3)
        return fail(QStringLiteral("Unsupported manifest version"));
    if (context.displayName.isEmpty() || context.version.isEmpty())
        return fail(QStringLiteral("The manifest lacks a name or a version"));
    context.uniqueIdentifier = id;
    // The folder and the base URL must be set before resourceURL is called for the options page,
    // as it reads both.
    context.folder = QDir::cleanPath(QDir(folder).absolutePath());
    context.baseURL = extensionBaseURL(id);
    const QString options = context.manifest.value(QLatin1String("options_ui")).toObject().value(QLatin1String("page")).toString();
    // The page in "options_ui" wins; "options_page" is used only when that is absent or empty.
    const QString optionsPage = options.isEmpty() ? context.manifest.value(QLatin1String("options_page")).toString() : options;
    if (!optionsPage.isEmpty())
        context.optionsPageURL = context.resourceURL(optionsPage).value_or(QUrl());
    for (const QJsonValue &entry : context.manifest.value(QLatin1String("content_scripts")).toArray()) {
        const QJsonObject object = entry.toObject();
        WebExtensionContentScript script;
        for (const QString &text : stringsOf(object.value(QLatin1String("matches"))))
            if (auto pattern = WebExtensionMatchPattern::parse(text))
                script.matches.append(*pattern);
        script.js = stringsOf(object.value(QLatin1String("js")));
        script.css = stringsOf(object.value(QLatin1String("css")));
        script.runAt = injectionPointOf(object.value(QLatin1String("run_at")).toString());
        script.allFrames = object.value(QLatin1String("all_frames")).toBool();
        // An entry with no usable pattern is dropped, since the header built from it would have no
        // @match line to limit the pages it runs on.
        if (!script.matches.isEmpty())
            context.contentScripts.append(script);
    }
    return context;
}

std::optional<QUrl> WebExtensionContext::resourceURL(const QString &path) const
{
    if (!baseURL.isValid())
        return std::nullopt;
    const std::optional<QUrl> url = extensionResourceURL(path, baseURL);
    if (!url)
        return std::nullopt;
    // A page that is not there yet may still be named; one that is there
    // must be a file inside the folder.
    const std::optional<QString> joined = joinedInside(folder, url->path(QUrl::FullyDecoded));
    if (!joined)
        return std::nullopt;
    // exists() follows links and is false for a dangling one, hence the second test. Whatever is
    // found must then pass extensionFilePath, so a directory, a dangling link or a link out of the
    // folder gives none.
    if (QFileInfo(*joined).exists() || QFileInfo(*joined).isSymLink())
        return extensionFilePath(folder, url->path(QUrl::FullyDecoded)) ? url : std::nullopt;
    return url;
}

// Gives the canonical path of an existing regular file, with links resolved.
std::optional<QString> extensionFilePath(const QString &folder, const QString &path)
{
    const std::optional<QString> joined = joinedInside(folder, path);
    if (!joined)
        return std::nullopt;
    // The folder is made canonical too: if it is itself reached through a link, the file's
    // resolved path would not start with the unresolved one. A missing file has an empty canonical
    // path and is refused.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(QFileInfo(*joined).canonicalFilePath());
    if (canonicalFolder.isEmpty() || file.filePath().isEmpty()
        || !file.filePath().startsWith(canonicalFolder + QLatin1Char('/')) || !file.isFile())
        return std::nullopt;
    return file.filePath();
}

std::optional<QUrl> extensionResourceURL(const QString &path, const QUrl &baseURL)
{
    QString text = path.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl parsed(text);
    // Only a path relative to the extension is accepted, so a full URL or "//host/page" is turned
    // away before the leading slashes are stripped.
    if (!parsed.scheme().isEmpty() || !parsed.host().isEmpty() || text.startsWith(QLatin1String("//")))
        return std::nullopt;
    // Manifests write "/page.html" for the extension's root.
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    // At a URL's root ".." stays at the root: refuse it before resolving, so
    // a path that climbs out is refused whatever the base.
    const QString probe = QStringLiteral("/root/") + QUrl::fromPercentEncoding(text.toUtf8());
    if (!QDir::cleanPath(probe).startsWith(QLatin1String("/root/")))
        return std::nullopt;
    QUrl directory = baseURL;
    // Without the closing slash, resolving would replace the base's last path segment instead of
    // going below it.
    if (!directory.path().endsWith(QLatin1Char('/')))
        directory.setPath(directory.path() + QLatin1Char('/'));
    const QUrl resolved = directory.resolved(QUrl(text));
    if (!resolved.isValid() || resolved.scheme() != directory.scheme() || resolved.host() != directory.host()
        || !resolved.path().startsWith(directory.path()))
        return std::nullopt;
    // A link inside the folder may still point out of it.
    if (resolved.isLocalFile()) {
        // A file that does not exist has no canonical path and passes here, so a URL may name a
        // page not there yet.
        const QString canonicalFolder = QFileInfo(directory.toLocalFile()).canonicalFilePath();
        const QString canonicalFile = QFileInfo(resolved.toLocalFile()).canonicalFilePath();
        if (!canonicalFile.isEmpty()
            && (canonicalFolder.isEmpty() || !canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'))))
            return std::nullopt;
    }
    return resolved;
}

// Works on the bare manifest, without loading a context. Patterns keep the order of their first
// appearance.
QList<WebExtensionMatchPattern> contentScriptMatchPatterns(const QJsonObject &manifest)
{
    QList<WebExtensionMatchPattern> result;
    QStringList seen;
    const QJsonValue scripts = manifest.value(QLatin1String("content_scripts"));
    if (!scripts.isArray())
        return result;
    for (const QJsonValue &entry : scripts.toArray()) {
        const QJsonValue matches = entry.toObject().value(QLatin1String("matches"));
        if (!matches.isArray())
            continue;
        for (const QJsonValue &value : matches.toArray()) {
            // Duplicates are found by exact text, before parsing, so two spellings of one pattern
            // both stay.
            if (!value.isString() || seen.contains(value.toString()))
                continue;
            seen << value.toString();
            if (auto pattern = WebExtensionMatchPattern::parse(value.toString()))
                result.append(*pattern);
        }
    }
    return result;
}

// Everything is gathered in a local list and stored only at the end, so a missing file leaves the
// controller as it was, although the context already has its world number.
bool WebExtensionController::load(WebExtensionContext &context, QString *error)
{
    // The first extension gets the first extension world, the second the next one, so the scripts
    // of each run apart from the others'.
    context.worldId = kFirstExtensionWorld + quint32(m_loaded.size());
    QList<WebViewScript> scripts;
    int index = 0;
    for (const WebExtensionContentScript &entry : std::as_const(context.contentScripts)) {
        QString header = QStringLiteral("// ==UserScript==\n");
        for (const WebExtensionMatchPattern &pattern : entry.matches)
            header += QStringLiteral("// @match %1\n").arg(pattern.text());
        header += QStringLiteral("// ==/UserScript==\n");
        QString source;
        for (const QString &css : entry.css) {
            const std::optional<QByteArray> text = readExtensionFile(context.folder, css);
            if (!text) {
                if (error)
                    *error = QStringLiteral("Missing content style %1").arg(logSafeText(css));
                return false;
            }
            // At document start there may be no element to add it to yet.
            source += fillScript(u"(function () { var add = function () { var style = document.createElement('style');"
                                 u" style.textContent = %STYLE%;"
                                 u" (document.head || document.documentElement).appendChild(style); };"
                                 u" if (document.documentElement) add();"
                                 u" else document.addEventListener('DOMContentLoaded', add, {once: true}); })();\n",
                                 {{u"STYLE", ScriptValue::string(QString::fromUtf8(*text))}});
        }
        // Styles come before scripts in the joined source, each in manifest order. The newline
        // after each file keeps a closing line comment from swallowing the start of the next.
        for (const QString &js : entry.js) {
            const std::optional<QByteArray> text = readExtensionFile(context.folder, js);
            if (!text) {
                if (error)
                    *error = QStringLiteral("Missing content script %1").arg(logSafeText(js));
                return false;
            }
            source += QString::fromUtf8(*text) + QLatin1Char('\n');
        }
        // The header has to lead the text. The index counts the kept entries from 0, which gives
        // each script of an extension its own name, such as "extension:abc:0".
        scripts.append({QStringLiteral("extension:%1:%2").arg(context.uniqueIdentifier).arg(index++),
                        header + source, entry.runAt, context.worldId, entry.allFrames});
    }
    m_scripts += scripts;
    m_loaded << context.uniqueIdentifier;
    return true;
}

} // namespace tamro
