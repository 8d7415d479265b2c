/*
 * Finds the API key by trying, in order, the cached key, the environment, a recently held failure
 * and a fetch of the web client page. Callers and the spawned fetch meet in a shared State object;
 * the fetch holds it by its own pointer and can still write to it after the resolver is gone.
 * fetchAPIKey() does the network exchange and extractAPIKey() reads the page, while the spawned
 * task turns success or failure into a value that the waiting callers unpack. The session is
 * watched through a QPointer, because it may be destroyed first.
 */
#include "services/api/YTMusicAPIKeyResolver.h"

#include "async/AnswerSizeGuard.h"
#include "services/api/ApiLog.h"
#include "services/api/NetworkExchange.h"
#include "services/api/YTMusicError.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace tamro {

namespace {

const QString kConfigurationUnreadable = QStringLiteral("Could not resolve YouTube Music API configuration");

// One line for a failed fetch, whatever failed; never the key or the page.
void logFailedFetch(const YTMusicError &error)
{
    // A network error is described by its underlying transport failure when there is one; other
    // errors give their own message. With code 503 the text ends in "(HTTP 503)".
    QString cause = error.kind() == YTMusicError::Kind::networkError && error.underlying()
                        ? error.underlying()->localizedDescription()
                        : error.message();
    if (error.code())
        cause += QStringLiteral(" (HTTP %1)").arg(*error.code());
    apilog::warning("Could not read the API key from the web client page: %s", qUtf8Printable(cause));
}

} // namespace

const QString YTMusicAPIKeyResolver::environmentVariable = QStringLiteral("TAMRO_YTMUSIC_API_KEY");

QUrl YTMusicAPIKeyResolver::defaultWebClientURL()
{
    return QUrl(QStringLiteral("https://music.youtube.com"));
}

YTMusicAPIKeyResolver::Environment YTMusicAPIKeyResolver::processEnvironment()
{
    return [](const QString &name) -> std::optional<QString> {
        // Both calls below read through a pointer into this array, so it has to outlive them.
        const QByteArray variable = name.toLocal8Bit();
        if (!qEnvironmentVariableIsSet(variable.constData()))
            return std::nullopt;
        // A variable that is set but empty comes back as an empty string, not as nullopt;
        // resolve() then treats it as absent.
        return qEnvironmentVariable(variable.constData());
    };
}

YTMusicAPIKeyResolver::YTMusicAPIKeyResolver(APISession &session, QUrl webClientURL, Environment environment)
    : m_session(&session)
    , m_webClientURL(std::move(webClientURL))
    , m_environment(std::move(environment))
{
}

YTMusicAPIKeyResolver::~YTMusicAPIKeyResolver()
{
    // The fetch uses our session; end it while the session still exists.
    if (m_state->inFlightResolve)
        m_state->inFlightResolve->cancel();
}

Task<QString> YTMusicAPIKeyResolver::resolve()
{
    // Once a key is cached the environment is not read again, so a later change of the variable
    // has no effect on this resolver.
    if (m_state->cachedAPIKey)
        co_return *m_state->cachedAPIKey;

    // An empty std::function skips this step. A value of only blanks trims to nothing and falls
    // through to the page fetch.
    if (m_environment) {
        if (const std::optional<QString> value = m_environment(environmentVariable)) {
            const QString trimmed = value->trimmed();
            if (!trimmed.isEmpty()) {
                m_state->cachedAPIKey = trimmed;
                co_return trimmed;
            }
        }
    }

    // A held failure answers only while no fetch is running; otherwise the caller joins that
    // fetch. With a failure at second 100, a call at 109 gets the old error and a call at 110
    // starts a new fetch.
    if (!m_state->inFlightResolve && m_state->failure && m_session
        && m_session->clock().now() - m_state->failedAt < failureHold)
        std::rethrow_exception(m_state->failure);

    if (!m_state->inFlightResolve) {
        if (!m_session)
            throw YTMusicError::networkError(NetworkFailure::fromReplyError(QNetworkReply::OperationCanceledError));
        // The task captures copies and not "this", since it may outlive the resolver that spawned
        // it.
        std::shared_ptr<State> state = m_state;
        // Held by its guard: the session may go before the fetch's first turn.
        QPointer<APISession> session = m_session;
        const QUrl page = m_webClientURL;
        m_state->inFlightResolve = spawn([state, session, page]() -> Task<FetchOutcome> {
            FetchOutcome outcome;
            try {
                if (!session)
                    throw YTMusicError::networkError(
                        NetworkFailure::fromReplyError(QNetworkReply::OperationCanceledError));
                outcome.key = co_await fetchAPIKey(*session, page);
                state->cachedAPIKey = outcome.key;
                // Success also clears an earlier failure, so State does not hold a key and an
                // error together.
                state->failure = nullptr;
            } catch (const YTMusicError &error) {
                outcome.error = std::current_exception();
                // A cancelled fetch says nothing about the page, so it is neither logged nor held,
                // and the next call may fetch at once.
                const bool cancelled = error.underlying() && error.underlying()->isCancellation();
                if (!cancelled && session) {
                    logFailedFetch(error);
                    // Told here, once: the requests that fail for it say nothing more.
                    outcome.error = std::make_exception_ptr(error.logged());
                    state->failure = outcome.error;
                    state->failedAt = session->clock().now();
                }
            } catch (...) {
                // An exception of another type still reaches the waiting callers, but it is not
                // logged or held here.
                outcome.error = std::current_exception();
            }
            // Cleared before the task ends, so a later call does not join a finished fetch but
            // goes through the cache and failure checks again.
            state->inFlightResolve.reset();
            co_return outcome;
        });
    }
    // The fetch goes on for the other callers when this one is cancelled.
    const TaskHandle<FetchOutcome> handle = *m_state->inFlightResolve;
    // The handle is a copy because the fetch empties inFlightResolve while callers are still
    // waiting on it.
    const FetchOutcome outcome = co_await awaitUnlessCancelled(handle);
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return outcome.key;
}

std::optional<QString> YTMusicAPIKeyResolver::extractAPIKey(QByteArrayView page)
{
    // Stateless makes a character cut off at the end of the page an error, instead of keeping its
    // bytes for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(page);
    // The assignment to QString above is what runs the decoder, so its error state is meaningful
    // only from here on.
    if (decoder.hasError())
        return std::nullopt;
    // Blanks around the colon are accepted and the value must not be empty: "INNERTUBE_API_KEY" :
    // "ab_1" captures ab_1.
    static const QRegularExpression pattern(QStringLiteral(R"re("INNERTUBE_API_KEY"\s*:\s*"([^"]+)")re"));
    // The anchors \A and \z make the whole value match, so "ab c" is refused, and so is a value
    // with a trailing newline. Only the first match is tested; a later one is not tried in its
    // place.
    static const QRegularExpression keyShape(QStringLiteral(R"re(\A[A-Za-z0-9_-]+\z)re"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString key = match.captured(1);
    // The key goes into every request URL; anything else is not a key.
    if (!keyShape.match(key).hasMatch())
        return std::nullopt;
    return key;
}

Task<QString> YTMusicAPIKeyResolver::fetchAPIKey(APISession &session, QUrl webClientURL)
{
    QNetworkRequest request(webClientURL);
    request.setRawHeader("User-Agent", APISessionConfiguration::userAgent.toUtf8());
    // The consent cookie, so the page comes without the consent interstitial.
    request.setRawHeader("Cookie", "SOCS=CAI");
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    NetworkResult result;
    try {
        result = co_await performNetworkRequest(session, request, "GET", {}, std::chrono::seconds(60));
    } catch (const YTMusicError &) {
        throw;
    } catch (const CancellationError &) {
        // Cancellation is rethrown as a YTMusicError, so that resolve() meets it in the branch
        // that tells cancelled fetches from failed ones.
        throw YTMusicError::networkError(NetworkFailure::fromReplyError(QNetworkReply::OperationCanceledError));
    }

    if (result.kind == NetworkResult::Kind::transportFailure)
        throw YTMusicError::networkError(result.failure);
    if (result.kind == NetworkResult::Kind::tooLarge)
        throw YTMusicError::parseError(kConfigurationUnreadable + QStringLiteral(": the web client page is ")
                                       + AnswerSizeGuard::describe(session.configuration().maximumAnswerSize));
    // Statuses 200 to 399 go on to the key search, and so does a result without a status; 404
    // stops here and carries its code into the error.
    if (result.statusCode && (*result.statusCode < 200 || *result.statusCode > 399)) {
        throw YTMusicError::apiError(QStringLiteral("Could not load YouTube Music web client configuration"),
                                     result.statusCode);
    }
    if (std::optional<QString> key = extractAPIKey(result.data)) {
        apilog::debug("Resolved the API key from the web client page");
        co_return *key;
    }
    throw YTMusicError::parseError(kConfigurationUnreadable);
}

} // namespace tamro
