/*
 * Links a Last.fm account through an HTTP relay and sends it now-playing notices and scrobbles.
 * authenticate() fetches a token, opens the approval page and spawns pollSession(), which asks for
 * the session until it is granted, refused or out of attempts; restoreSession() takes key and name
 * from the credential store instead. Both set m_sessionKey, without which updateNowPlaying() and
 * scrobble() throw before any request. Every request passes through send(), which bounds time and
 * size and parses the JSON, while its callers judge what the answer says.
 */
#include "services/scrobbling/LastFMService.h"

#include "services/scrobbling/ScrobbleLog.h"
#include "async/AnswerSizeGuard.h"
#include "async/NetworkAwait.h"
#include "models/JsonWriter.h"
#include "services/api/YTMusicError.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonArray>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cmath>

#ifndef TAMRO_LASTFM_WORKER_URL
#define TAMRO_LASTFM_WORKER_URL ""
#endif

namespace tamro {

namespace lastfm_detail {

// Accepts "localhost" in any letter case, or an IP literal in the loopback range. Other names are
// not resolved: QHostAddress is null for them, so they count as remote even if they would resolve
// to this machine.
bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// QUrl lowercases the scheme, so an exact comparison is enough. The host test is needed because a
// text such as "https:path" can parse as a valid URL without a host.
bool isHttpsUrl(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// Toward zero; records built in memory are not range-checked, so values
// beyond any date are held at the record's bound instead of overflowing.
qint64 wholeSeconds(double seconds)
{
    // std::clamp lets NaN through, and converting NaN to an integer is undefined, so it is caught
    // first.
    if (std::isnan(seconds))
        return 0;
    // 215.9 becomes 215 and -0.5 becomes 0.
    return static_cast<qint64>(std::trunc(std::clamp(seconds, -ScrobbleTrack::maxSeconds, ScrobbleTrack::maxSeconds)));
}

} // namespace lastfm_detail

using namespace lastfm_detail;
using namespace std::chrono_literals;

// The relay address is settled once, here; a later change of the environment variable has no
// effect on this object. The credential store and the clock are held by reference and must outlive
// the service.
LastFMService::LastFMService(KeychainCredentialStore &credentialStore, std::optional<QUrl> workerBaseUrl,
                             Clock &clock, QObject *parent)
    : ScrobbleService(parent)
    , m_credentialStore(credentialStore)
    , m_clock(clock)
    , m_workerBaseUrl(resolveWorkerBaseUrl(workerBaseUrl, qEnvironmentVariable("TAMRO_LASTFM_WORKER_URL"),
                                           QStringLiteral(TAMRO_LASTFM_WORKER_URL)))
{
    // The relay needs no cookies, and none of ours belong there.
    m_network.setCookieJar(nullptr);
}

LastFMService::~LastFMService()
{
    m_authPollingTask.cancel();
}

// Tries the explicit argument, the environment, the build setting and the built-in address, in
// that order. The first acceptable one wins; a rejected one logs a warning and falls through to
// the next. Only the explicit argument may use plain http, and then only to a loopback host.
QUrl LastFMService::resolveWorkerBaseUrl(const std::optional<QUrl> &explicitUrl, const QString &environmentValue,
                                         const QString &buildValue)
{
    if (explicitUrl) {
        const QUrl &url = *explicitUrl;
        if (isHttpsUrl(url) || (url.isValid() && url.scheme() == QLatin1String("http") && isLoopbackHost(url.host())))
            return url;
        scrobblelog::warning("Ignoring the given relay address: it must be https, or http to a loopback host");
    }
    if (!environmentValue.isEmpty()) {
        const QUrl url(environmentValue, QUrl::StrictMode);
        if (isHttpsUrl(url))
            return url;
        scrobblelog::warning("Ignoring TAMRO_LASTFM_WORKER_URL: the relay address must be an https URL");
    }
    if (!buildValue.isEmpty()) {
        const QUrl url(buildValue, QUrl::StrictMode);
        if (isHttpsUrl(url))
            return url;
        scrobblelog::warning("Ignoring the built-in relay setting: the relay address must be an https URL");
    }
    return QUrl(builtInWorkerUrl);
}

QUrl LastFMService::endpointUrl(const QString &path) const
{
    QUrl url = m_workerBaseUrl;
    QString basePath = url.path();
    // Trailing slashes go so that the join has exactly one: base path "/relay/" with "auth/url"
    // gives "/relay/auth/url", and an empty base path gives "/auth/url".
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + QLatin1Char('/') + path);
    // A query or fragment in the configured base address must not leak into the endpoints.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// Request and body are taken by value because the coroutine's frame must own them across the
// suspension.
Task<LastFMService::Answer> LastFMService::send(QNetworkRequest request, QByteArray body, bool post)
{
    // A task that is already cancelled starts no request.
    checkCancellation();
    request.setTransferTimeout(int(std::chrono::milliseconds(requestTimeout).count()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // A redirect would carry the token or session key to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const OwnedReply reply(post ? m_network.post(request, body) : m_network.get(request));
    // Attached before the first suspension, and declared after the reply so that it is destroyed
    // before the reply it watches.
    AnswerSizeGuard sizeGuard(reply.get(), answerSizeLimit);
    // Ends with CancellationError when our task is cancelled.
    co_await awaitReply(reply.get());
    // Tested before status and JSON, so an oversized answer is reported as such and not as a parse
    // error.
    if (sizeGuard.tooLarge())
        throw ScrobbleError::invalidResponse(QStringLiteral("Response is ") + AnswerSizeGuard::describe(answerSizeLimit));

    const QVariant status = reply.get()->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // Not an HTTP answer: connection, TLS or time-out. The text names
        // the failure, never the URL (it carries the token).
        const QNetworkReply::NetworkError code = reply.get()->error();
        // The transfer time-out aborts the reply with OperationCanceledError. Cancellation of our
        // own task has already left through awaitReply(), so here that code can be read as a
        // time-out. NoError without an HTTP status is turned into ProtocolFailure, so that the
        // failure does not describe a success.
        const NetworkFailure failure = code == QNetworkReply::OperationCanceledError ||
                                               code == QNetworkReply::TimeoutError
                                           ? NetworkFailure::timeout()
                                           : NetworkFailure::fromReplyError(
                                                 code == QNetworkReply::NoError ? QNetworkReply::ProtocolFailure : code);
        throw ScrobbleError::networkError(failure.localizedDescription());
    }
    Answer answer;
    // The status is passed on, not judged: a 403 with a JSON body returns normally, and the caller
    // decides what it means.
    answer.status = status.toInt();
    answer.document = JsonDocument::parse(sizeGuard.takeBody());
    if (!answer.document.isValid())
        throw JsonDecodingError(answer.document.errorString());
    co_return answer;
}

Task<LastFMService::Answer> LastFMService::get(QString path, std::optional<QString> token)
{
    QUrl url = endpointUrl(path);
    // Encoding keeps the token one query value: "a&b+c" is sent as "a%26b%2Bc".
    if (token)
        url.setQuery(QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(*token)), QUrl::StrictMode);
    // Not a coroutine itself: it returns the task of send(), whose frame holds its own request, so
    // the local URL may go.
    return send(QNetworkRequest(url), {}, false);
}

Task<LastFMService::Answer> LastFMService::postJSON(QString endpoint, QByteArray body)
{
    QNetworkRequest request(endpointUrl(endpoint));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    Answer answer = co_await send(std::move(request), std::move(body), true);
    // Callers look up keys in the root, so an array or a bare value is refused here, with the
    // status in the message.
    if (!answer.document.root().isObject())
        throw ScrobbleError::invalidResponse(QStringLiteral("Invalid JSON response (status %1)").arg(answer.status));
    co_return answer;
}

// Completes once the approval page has been handed to the browser; the connected state comes
// later, from the spawned poll. A failure is both shown as the error state and rethrown to the
// awaiting caller.
Task<void> LastFMService::authenticate()
{
    setAuthState(ScrobbleAuthState::authenticating());
    scrobblelog::info("Starting Last.fm authentication");

    std::exception_ptr failure;
    QString token;
    QUrl approvalUrl;
    try {
        const Answer tokenAnswer = co_await get(QStringLiteral("auth/token"), std::nullopt);
        const std::optional<QString> received = tokenAnswer.document.root()["token"].string();
        if (!received)
            throw ScrobbleError::invalidResponse(QStringLiteral("Missing auth token in response"));
        token = *received;
        scrobblelog::debug("Received auth token");

        const Answer urlAnswer = co_await get(QStringLiteral("auth/url"), token);
        // Only an https page may reach the desktop's URL opener: another
        // scheme (file:, a custom handler) would launch something else.
        const std::optional<QString> text = urlAnswer.document.root()["url"].string();
        if (text)
            approvalUrl = QUrl(*text, QUrl::StrictMode);
        // Also catches a missing "url" text, since approvalUrl is then still the default, invalid
        // URL.
        if (!isHttpsUrl(approvalUrl))
            throw ScrobbleError::invalidResponse(QStringLiteral("Missing auth URL in response"));
    } catch (const CancellationError &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString description = scrobbleErrorDescription(failure);
        setAuthState(ScrobbleAuthState::error(description));
        scrobblelog::error("Authentication failed: %s", qPrintable(description));
        std::rethrow_exception(failure);
    }

    QDesktopServices::openUrl(approvalUrl);
    scrobblelog::info("Opened Last.fm authorization page in browser");

    // An earlier attempt may still be polling with its old token; it is cancelled so that one poll
    // at a time drives the state.
    m_authPollingTask.cancel();
    m_authPollingTask = spawn(pollSession(QPointer<LastFMService>(this), token));
}

// Holds a QPointer because the service may be deleted while the coroutine is suspended. After each
// await, self must be tested again before it is used.
Task<void> LastFMService::pollSession(QPointer<LastFMService> self, QString token)
{
    // The wait comes first, so the first request goes out one pollInterval after the page was
    // opened. Each pass uses up an attempt, also one that fails.
    for (int attempt = 1; attempt <= maxPollAttempts; ++attempt) {
        if (!self)
            co_return;
        // Cancellation ends the sleep (and the task) quietly.
        co_await self->m_clock.sleep(pollInterval);
        if (!self || isCancelled())
            co_return;

        std::exception_ptr failure;
        try {
            const Answer answer = co_await self->get(QStringLiteral("auth/session"), token);
            if (!self)
                co_return;
            const JsonValue root = answer.document.root();
            // An answer that is no object, or error 14, means keep waiting. This test must stay
            // ahead of the "message" test below, which would end the polling if such an answer
            // carried a message.
            if (!root.isObject() || root["error"].integer() == 14)
                continue;
            const JsonValue session = root["session"];
            const std::optional<QString> key = session["key"].string();
            const std::optional<QString> name = session["name"].string();
            if (session.isObject() && key && name) {
                // Both items are stored before the key is used or the connected state is
                // announced. If a save throws, the handler below logs it and the next attempt asks
                // again.
                co_await self->m_credentialStore.save(sessionKeyItem, *key);
                if (!self)
                    co_return;
                co_await self->m_credentialStore.save(usernameItem, *name);
                // The account may have been disconnected during the saves; a cancelled poll must
                // not report a connection.
                if (!self || isCancelled())
                    co_return;
                self->m_sessionKey = *key;
                self->setAuthState(ScrobbleAuthState::connected(*name));
                // User names go to debug lines only.
                scrobblelog::info("Successfully authenticated with Last.fm");
                scrobblelog::debug("Successfully authenticated as: %s", qPrintable(*name));
                co_return;
            }
            // A message without a session is final and ends the poll, unlike a thrown error, which
            // only costs an attempt. An answer with neither goes on to the next attempt.
            if (const std::optional<QString> message = root["message"].string()) {
                self->setAuthState(ScrobbleAuthState::error(*message));
                scrobblelog::error("Auth session error: %s", qPrintable(*message));
                co_return;
            }
        } catch (const CancellationError &) {
            // Must come before the catch-all, which would count cancellation as a failed attempt.
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (isCancelled() || !self)
                co_return;
            scrobblelog::debug("Auth polling attempt %d failed: %s", attempt,
                    qPrintable(scrobbleErrorDescription(failure)));
        }
    }
    if (isCancelled() || !self)
        co_return;
    self->setAuthState(ScrobbleAuthState::error(QStringLiteral("Authorization timed out. Please try again.")));
    scrobblelog::error("Auth polling timed out after %d attempts", maxPollAttempts);
}

Task<void> LastFMService::disconnectAccount()
{
    // The poll is cancelled first, so that it does not report a connection while the items are
    // being removed.
    m_authPollingTask.cancel();
    m_authPollingTask = {};
    // Dropped before the first await, so a scrobble that starts during the removal already finds
    // no session.
    m_sessionKey.reset();
    co_await m_credentialStore.remove(sessionKeyItem);
    co_await m_credentialStore.remove(usernameItem);
    setAuthState(ScrobbleAuthState::disconnected());
    scrobblelog::info("Disconnected from Last.fm");
}

// Needs both items; if either is missing, the key and the state stay as they were. The relay is
// not asked, so a stored key that has expired shows up only at a later request.
Task<void> LastFMService::restoreSession()
{
    const std::optional<QString> key = co_await m_credentialStore.get(sessionKeyItem);
    if (!key)
        co_return;
    const std::optional<QString> name = co_await m_credentialStore.get(usernameItem);
    if (!name)
        co_return;
    m_sessionKey = *key;
    setAuthState(ScrobbleAuthState::connected(*name));
    scrobblelog::info("Restored Last.fm session");
    scrobblelog::debug("Restored Last.fm session for user: %s", qPrintable(*name));
}

// Tells two shapes of "error" apart: an integer is a Last.fm code, a text comes from the relay
// itself. Without either it returns normally. For example, 29 throws rateLimited, while 8 with
// message "x" throws invalidResponse with "Last.fm error 8: x".
void LastFMService::checkForErrors(const JsonValue &answer)
{
    const JsonValue error = answer["error"];
    if (const std::optional<qint64> code = error.integer()) {
        const QString message = answer["message"].string().value_or(QStringLiteral("Unknown error"));
        switch (*code) {
        case 4:
            throw ScrobbleError::sessionExpired();
        case 9:
            throw ScrobbleError::invalidCredentials();
        case 11:
        case 16:
        case 17:
            throw ScrobbleError::serviceUnavailable();
        case 29:
            throw ScrobbleError::rateLimited();
        default:
            throw ScrobbleError::invalidResponse(QStringLiteral("Last.fm error %1: %2").arg(*code).arg(message));
        }
    }
    if (const std::optional<QString> text = error.string())
        throw ScrobbleError::invalidResponse(QStringLiteral("Worker error: ") + *text);
}

Task<void> LastFMService::updateNowPlaying(ScrobbleTrack track)
{
    if (!m_sessionKey)
        throw ScrobbleError::sessionExpired();
    QJsonObject body;
    body.insert(QStringLiteral("sk"), *m_sessionKey);
    body.insert(QStringLiteral("artist"), track.artist);
    body.insert(QStringLiteral("track"), track.title);
    // Unset album and duration are left out of the body, not sent as null.
    if (track.album)
        body.insert(QStringLiteral("album"), *track.album);
    if (track.duration)
        body.insert(QStringLiteral("duration"), wholeSeconds(*track.duration));
    const Answer answer = co_await postJSON(QStringLiteral("nowplaying"), toCompactJson(body));
    // Best effort: the content alone decides, whatever the status.
    checkForErrors(answer.document.root());
    scrobblelog::debug("Now playing: %s by %s", qPrintable(track.title), qPrintable(track.artist));
}

Task<QList<ScrobbleResult>> LastFMService::scrobble(QList<ScrobbleTrack> tracks)
{
    if (!m_sessionKey)
        throw ScrobbleError::sessionExpired();
    // Tested after the session, so an empty list still throws when no account is connected;
    // otherwise it costs no request.
    if (tracks.isEmpty())
        co_return QList<ScrobbleResult>{};

    QJsonArray scrobbles;
    for (const ScrobbleTrack &track : std::as_const(tracks)) {
        QJsonObject entry;
        entry.insert(QStringLiteral("artist"), track.artist);
        entry.insert(QStringLiteral("track"), track.title);
        entry.insert(QStringLiteral("timestamp"), wholeSeconds(track.timestamp));
        if (track.album)
            entry.insert(QStringLiteral("album"), *track.album);
        if (track.duration)
            entry.insert(QStringLiteral("duration"), wholeSeconds(*track.duration));
        // Entries keep the order of tracks, because parseScrobbleResponse() pairs outcomes with
        // tracks by position.
        scrobbles.append(entry);
    }
    QJsonObject body;
    body.insert(QStringLiteral("sk"), *m_sessionKey);
    body.insert(QStringLiteral("scrobbles"), scrobbles);

    const Answer answer = co_await postJSON(QStringLiteral("scrobble"), toCompactJson(body));
    // Runs before the status test so that a specific error wins: a 429 whose body has error 29 is
    // thrown as rateLimited, not as serviceUnavailable.
    checkForErrors(answer.document.root());
    // A failing relay may answer with an object that looks like an outcome;
    // nothing it sent may count as delivered.
    if (answer.status < 200 || answer.status > 299)
        throw ScrobbleError::serviceUnavailable();
    scrobblelog::info("Scrobbled %lld track(s)", qlonglong(tracks.size()));
    co_return parseScrobbleResponse(answer.document.root(), tracks);
}

namespace lastfm_detail {

// Gives the corrected text only when the field's "corrected" is "1"; otherwise the name was kept
// and there is nothing to report.
std::optional<QString> correction(const JsonValue &outcome, const char *key)
{
    const JsonValue field = outcome[key];
    if (field["corrected"].stringView() != "1")
        return std::nullopt;
    return field["#text"].string();
}

} // namespace lastfm_detail

// Returns exactly one result per track, in the order of tracks, however damaged the answer is, so
// callers can match them by index.
QList<ScrobbleResult> LastFMService::parseScrobbleResponse(const JsonValue &answer, const QList<ScrobbleTrack> &tracks)
{
    QList<ScrobbleResult> results;
    results.reserve(tracks.size());
    const JsonValue container = answer["scrobbles"];
    if (!container.isObject()) {
        for (const ScrobbleTrack &track : tracks)
            results.append(ScrobbleResult{track, false, {}, {}, QStringLiteral("Malformed response: missing scrobbles key"), {}});
        return results;
    }

    std::vector<JsonValue> outcomes;
    const JsonValue list = container["scrobble"];
    // A lone outcome may arrive as a bare object instead of an array of one; both end up in the
    // same list.
    if (list.isObject()) {
        outcomes.push_back(list);
    } else if (list.isArray()) {
        for (const JsonValue outcome : list.elements())
            outcomes.push_back(outcome);
    }

    // With three tracks and two outcomes, the third track gets the missing-outcome error and
    // counts as not accepted. Surplus outcomes are ignored.
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        ScrobbleResult result{tracks[i], false, {}, {}, {}, {}};
        // Without an outcome nothing says the relay delivered the scrobble.
        if (std::size_t(i) >= outcomes.size() || !outcomes[std::size_t(i)].isObject()) {
            result.errorMessage = QStringLiteral("Malformed response: missing scrobble outcome");
            results.append(std::move(result));
            continue;
        }
        const JsonValue outcome = outcomes[std::size_t(i)];
        const JsonValue ignored = outcome["ignoredMessage"];
        const std::optional<QString> code = ignored.isObject() ? ignored["code"].string() : std::nullopt;
        // No code text counts as accepted, just like "0". A rejected result therefore has a code,
        // which the dereference below relies on.
        result.accepted = !code || *code == QLatin1String("0");
        result.correctedArtist = correction(outcome, "artist");
        result.correctedTrack = correction(outcome, "track");
        if (!result.accepted) {
            const std::optional<QString> reason = ignored["#text"].string();
            // Code "1" with an empty or missing text gives "Ignored (code 1)".
            result.errorMessage = reason && !reason->isEmpty() ? *reason : QStringLiteral("Ignored (code %1)").arg(*code);
            result.ignoredCode = code;
        }
        results.append(std::move(result));
    }
    return results;
}

} // namespace tamro
