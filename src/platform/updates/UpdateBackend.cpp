/*
 * Asks a release feed over https whether a version newer than the running one exists. A check
 * validates the configured address, fetches the answer under a time limit and a size limit, tests
 * status and final address, and only then parses the body and compares versions. Problems met on
 * the way come back as a failed result with a message for the caller. The null backend gives such
 * a result at once, without any request.
 */
#include "platform/updates/UpdateBackend.h"

#include "async/AnswerSizeGuard.h"
#include "async/NetworkAwait.h"
#include "models/ReleaseNotes.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tamro {

namespace {

UpdateCheckResult failure(const QString &error)
{
    UpdateCheckResult result;
    result.outcome = UpdateCheckResult::Outcome::failed;
    result.error = error;
    return result;
}

} // namespace

Task<UpdateCheckResult> NullUpdateBackend::check()
{
    co_return failure(QCoreApplication::translate("UpdateBackend", "This build has no update feed."));
}

ReleaseFeedUpdateBackend::ReleaseFeedUpdateBackend(Options options)
    : m_options(std::move(options))
{
    // Anonymous: no cookies go to the feed or come from it.
    m_network.setCookieJar(nullptr);
}

bool ReleaseFeedUpdateBackend::canCheck() const
{
    // Looks at the configured address only; where a redirect ended is tested in check() once the
    // answer is in.
    const QUrl &url = m_options.feedUrl;
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

Task<UpdateCheckResult> ReleaseFeedUpdateBackend::check()
{
    if (!canCheck())
        co_return failure(QCoreApplication::translate("UpdateBackend", "The update feed is not an https address."));
    QNetworkRequest request(m_options.feedUrl);
    request.setRawHeader("Accept", "application/vnd.github+json");
    request.setTransferTimeout(int(m_options.timeout.count()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (m_options.tls)
        request.setSslConfiguration(*m_options.tls);
    const OwnedReply reply(m_network.get(request));
    // Set on the reply before the coroutine suspends, so it is in place while the body arrives.
    // The code after the wait still reads m_options, so the backend must outlive the task.
    AnswerSizeGuard sizeGuard(reply.get(), answerSizeLimit);
    co_await awaitReply(reply.get());
    if (sizeGuard.tooLarge())
        co_return failure(QCoreApplication::translate("UpdateBackend", "The update feed's answer is larger than the most the app reads."));

    const QVariant status = reply.get()->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status attribute no HTTP answer came, as when the host is not found or the
    // transfer times out, so the network error is reported instead.
    if (!status.isValid())
        co_return failure(reply.get()->errorString());
    // Other success codes fail too: a 204 has no release to parse.
    if (status.toInt() != 200)
        co_return failure(QCoreApplication::translate("UpdateBackend", "The update feed answered with status %1.").arg(status.toInt()));
    // A redirect may have left https; a page reached that way is not trusted.
    if (reply.get()->url().scheme() != QLatin1String("https"))
        co_return failure(QCoreApplication::translate("UpdateBackend", "The update feed left https."));
    const std::optional<WhatsNew> release = release_notes::parseRelease(sizeGuard.takeBody());
    if (!release)
        co_return failure(QCoreApplication::translate("UpdateBackend", "The update feed's answer could not be read."));

    // The version and page are filled in for both outcomes. An equal or older release counts as
    // upToDate, since the comparison is strict.
    UpdateCheckResult result;
    result.latest = release->version;
    result.releasePage = release->learnMoreURL;
    result.outcome = release->version > m_options.current ? UpdateCheckResult::Outcome::available
                                                          : UpdateCheckResult::Outcome::upToDate;
    co_return result;
}

} // namespace tamro
