/*
 * Looks up the release notes of one version over HTTP and holds a built-in list to fall back on.
 * fetch() builds an address per candidate tag and awaits performRequest() for each in turn, until
 * a release carries the wanted version. performRequest() puts a time limit around exchange(),
 * which sends the request, caps the body and parses it. Failures come back as nullopt, so the next
 * tag still gets its try.
 */
#include "services/whatsnew/WhatsNewProvider.h"

#include "async/AnswerSizeGuard.h"
#include "async/DiagnosticsLogger.h"
#include "async/NetworkAwait.h"
#include "async/Race.h"
#include "models/ReleaseNotes.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tamro {

// Outside the coroutines: a logging category's local type may not live in
// a coroutine frame.
static void logIgnoredRelease(const WhatsNew::Version &found, const WhatsNew::Version &expected)
{
    qCDebug(lcApp, "Ignoring release notes for %s; expected %s", qUtf8Printable(found.description()),
            qUtf8Printable(expected.description()));
}

static void logFailedFetch(const QString &error)
{
    qCDebug(lcApp, "Failed to fetch release notes: %s", qUtf8Printable(error));
}

// Past the cap the answer is broken or hostile, not merely absent: said
// above debug.
static void logOversizedRelease()
{
    // The limit is 1 << 20, that is 1048576 bytes.
    qCWarning(lcApp, "Failed to fetch release notes: the answer is %s",
              qUtf8Printable(AnswerSizeGuard::describe(WhatsNewProvider::answerSizeLimit)));
}

WhatsNewProvider::WhatsNewProvider(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // An anonymous public API: no cookies go out or come back.
    m_network.setCookieJar(nullptr);
}

Task<std::optional<WhatsNew>> WhatsNewProvider::fetch(WhatsNew::Version version)
{
    if (m_options.owner.isEmpty() || m_options.repository.isEmpty() || !m_options.apiBase.isValid())
        co_return std::nullopt;
    QString base = m_options.apiBase.toString(QUrl::FullyEncoded);
    // The path added below brings its own slash, so a base ending in "/v3//" is cut to "/v3".
    while (base.endsWith(u'/'))
        base.chop(1);
    for (const QString &tag : release_notes::releaseTags(version)) {
        // The tag goes in as it is; an address it spoils is skipped.
        const QUrl url(base + QStringLiteral("/repos/") + m_options.owner + u'/' + m_options.repository
                           + QStringLiteral("/releases/tags/") + tag,
                       QUrl::StrictMode);
        if (!url.isValid())
            continue;
        std::optional<WhatsNew> release = co_await performRequest(url);
        if (!release)
            continue;
        // A tag may belong to a release of another version, so the parsed version decides, and a
        // mismatch moves on to the next tag.
        if (release->version == version)
            co_return release;
        logIgnoredRelease(release->version, version);
    }
    co_return std::nullopt;
}

Task<std::optional<WhatsNew>> WhatsNewProvider::performRequest(QUrl url)
{
    ClockRef clock(m_options.clock ? *m_options.clock : Clock::system());
    // The outer optional is empty when the timeout wins, the inner one when the exchange ended
    // without a release. The limit holds per request: at 10 seconds, three unanswered tags keep
    // fetch() waiting for about 30.
    std::optional<std::optional<WhatsNew>> answer = co_await race(spawn(exchange(url)), m_options.timeout, *clock);
    if (!answer) {
        logFailedFetch(QStringLiteral("no answer in time"));
        co_return std::nullopt;
    }
    co_return std::move(*answer);
}

// The URL is taken by value so that the coroutine's frame has its own copy across the wait.
Task<std::optional<WhatsNew>> WhatsNewProvider::exchange(QUrl url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/vnd.github+json");
    // Manual keeps this request from loading or storing cookies, whatever jar the manager has.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    const OwnedReply reply(m_network.get(request));
    AnswerSizeGuard sizeGuard(reply.get(), answerSizeLimit);
    co_await awaitReply(reply.get());
    // Checked before the status, since an oversized answer can still carry status 200.
    if (sizeGuard.tooLarge()) {
        logOversizedRelease();
        co_return std::nullopt;
    }
    const QVariant status = reply.get()->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer came, as after a failed connection, so the network error
    // is what gets logged.
    if (!status.isValid()) {
        logFailedFetch(reply.get()->errorString());
        co_return std::nullopt;
    }
    // Ends without a log line: 404 is the ordinary answer for a tag that does not exist.
    if (status.toInt() != 200)
        co_return std::nullopt;
    co_return release_notes::parseRelease(sizeGuard.takeBody());
}

QList<WhatsNew> WhatsNewProvider::fallbackCollection() const
{
    return builtInCollection(m_options.releasesPage);
}

QList<WhatsNew> WhatsNewProvider::builtInCollection(const std::optional<QUrl> &releasesPage)
{
    WhatsNew entry;
    entry.version = WhatsNew::Version::parse(QStringLiteral("1.0.0"));
    entry.title = QStringLiteral("What's New in Tamro");
    entry.features = {
        {QStringLiteral("play.circle.fill"), QStringLiteral("Background Playback"),
         QStringLiteral("Keep listening even when the window is closed")},
        {QStringLiteral("rectangle.grid.2x2.fill"), QStringLiteral("Native Interface"),
         QStringLiteral("Built with Qt for a fast, native Linux desktop")},
        {QStringLiteral("keyboard.fill"), QStringLiteral("Media Keys"),
         QStringLiteral("Control playback with your keyboard")},
        {QStringLiteral("person.crop.circle.badge.checkmark"), QStringLiteral("Guest Browsing"),
         QStringLiteral("Browse public music and videos without signing in")},
    };
    entry.learnMoreURL = releasesPage;
    QList<WhatsNew> collection{entry};
    // Every version of the package's changelog, built in: the running one
    // has notes with no code host to ask.
    QFile changelog(QStringLiteral(":/whatsnew/changelog"));
    // If the resource cannot be opened, the list still holds the 1.0.0 entry, so it is never
    // empty.
    if (changelog.open(QIODevice::ReadOnly)) {
        // The loop keeps the returned list alive, so its entries can be changed in place and moved
        // out.
        for (WhatsNew &release : release_notes::changelogEntries(QString::fromUtf8(changelog.readAll()))) {
            release.learnMoreURL = releasesPage;
            collection.append(std::move(release));
        }
    }
    return collection;
}

} // namespace tamro
