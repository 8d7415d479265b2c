#include "services/api/video/YouTubeClient.h"

#include "models/JsonWriter.h"
#include "services/api/ApiLog.h"
#include "services/api/InnerTubeSupport.h"
#include "services/api/YTMusicError.h"
#include "services/api/ask/YouTubeAskClientError.h"
#include "services/api/video/WatchNextParser.h"

#include <quorvel/YouTubeAskParser.h>
#include <quorvel/YouTubeAskWireDecoder.h>

#include <QNetworkRequest>

namespace tamro {

namespace video_watch_detail {

using ParsedBootstrap = std::optional<quorvel::YouTubeAskParsedBootstrap>;

// Runs on a pool thread over its own reference to the answer bytes; only the
// wire package's values come back.
std::function<ParsedBootstrap()> strictBootstrapJob(QByteArray data)
{
    return [data = std::move(data)]() {
        return quorvel::YouTubeAskParser::parseBootstrap(quorvel::YouTubeAskWireDecoder::decode(data));
    };
}

YouTubeAskBootstrap makeBootstrap(const QString &videoID, const quorvel::YouTubeAskParsedBootstrap &parsed,
                                  quint64 authenticationGeneration, const YouTubeAskAccountBinding &binding,
                                  quint64 clientGeneration)
{
    YouTubeAskBootstrap bootstrap;
    bootstrap.videoID = videoID;
    bootstrap.binding.videoID = videoID;
    bootstrap.binding.authenticationGeneration = authenticationGeneration;
    bootstrap.binding.accountBinding = binding;
    bootstrap.binding.clientGeneration = clientGeneration;
    // The conversation's id comes before the chips' ids.
    bootstrap.binding.conversationID = QUuid::createUuid();
    bootstrap.binding.revision = 0;
    for (const auto &suggestion : parsed.suggestions()) {
        YouTubeAskSuggestionState state{YouTubeAskSuggestion{YouTubeAskSuggestion::ID::make(), suggestion.label()},
                                        suggestion.command()};
        bootstrap.suggestions.append(state.visible);
        bootstrap.suggestionStates.append(std::move(state));
    }
    bootstrap.panelCommand = parsed.panelCommand();
    bootstrap.freeTextCommand = parsed.freeTextCommand();
    return bootstrap;
}

// A JSON object out of bytes: unreadable bytes are the JSON layer's error, a
// readable value of another kind is a shape the Ask request cannot use.
QJsonObject askJsonObject(const QByteArray &bytes)
{
    const JsonDocument document = JsonDocument::parse(bytes);
    if (!document.isValid())
        throw JsonDecodingError(document.errorString());
    if (!document.root().isObject())
        throw YouTubeAskClientError(YouTubeAskClientError::invalidResponse);
    return toQJsonValue(document.root()).toObject();
}

} // namespace video_watch_detail

std::optional<YouTubeAskAccountBinding> YouTubeClient::currentAskAccountBinding() const
{
    if (!m_askRequestProfile || !isSignedIn() || !m_askAccountBindingProvider)
        return std::nullopt;
    return m_askAccountBindingProvider();
}

void YouTubeClient::validateAskIdentity(quint64 authenticationGeneration,
                                        const YouTubeAskAccountBinding &accountBinding, quint64 clientGeneration) const
{
    if (!isSignedIn() || m_auth.accountIdentityGeneration() != authenticationGeneration
        || m_askSessionGeneration != clientGeneration)
        throw CancellationError();
    const std::optional<YouTubeAskAccountBinding> current = currentAskAccountBinding();
    if (!current || current->scopeID != accountBinding.scopeID)
        throw CancellationError();
}

Task<YouTubeWatchPage> YouTubeClient::getWatchPage(QString videoId)
{
    apilog::info("Fetching YouTube watch page");
    const std::optional<YouTubeAskAccountBinding> binding = currentAskAccountBinding();
    const quint64 clientGeneration = m_askSessionGeneration;

    const RequestAuthHeaders requestAuth = co_await buildRequestHeaders(RequestAuthPolicy::optional);
    const QJsonObject body{{QStringLiteral("videoId"), videoId}};
    // Never cached: the Ask part of the answer is bound to this visit.
    const QByteArray data = co_await requestData(QStringLiteral("next"), body, true, requestAuth);

    YouTubeWatchPage page;
    {
        const JsonDocument document =
            InnerTubeSupport::readJsonObjectAnswer(data, QStringLiteral("Watch response is not a JSON object"));
        page.data = WatchNextParser::parse(document.root());
    }

    // Ask only for the identity the request went out under, still in place.
    if (!requestAuth.authenticated || !requestAuth.authIdentityGeneration || !binding
        || m_askSessionGeneration != clientGeneration)
        co_return page;
    const std::optional<YouTubeAskAccountBinding> currentBinding = currentAskAccountBinding();
    if (!currentBinding || currentBinding->scopeID != binding->scopeID)
        co_return page;

    video_watch_detail::ParsedBootstrap parsed;
    bool rejected = false;
    try {
        parsed = co_await runInBackground<video_watch_detail::ParsedBootstrap>(
            m_options.executor, video_watch_detail::strictBootstrapJob(data));
    } catch (const CancellationError &) {
        throw;
    } catch (...) {
        rejected = true;
    }
    if (rejected) {
        apilog::error("Ask bootstrap rejected by strict parser");
        co_return page;
    }
    // The account may have moved while the answer was decoded.
    validateAskIdentity(*requestAuth.authIdentityGeneration, *binding, clientGeneration);

    if (parsed) {
        page.askBootstrap = video_watch_detail::makeBootstrap(videoId, *parsed, *requestAuth.authIdentityGeneration,
                                                              *binding, clientGeneration);
    }
    co_return page;
}

Task<YouTubeClient::AskRequestSnapshot> YouTubeClient::makeAskRequestSnapshot(QString videoID)
{
    const std::optional<YouTubeAskAccountBinding> binding = currentAskAccountBinding();
    if (!isSignedIn() || !binding)
        throw YouTubeAskClientError(YouTubeAskClientError::authenticationRequired);
    // Read before the headers' wait, so a switch during it fails the check below.
    const quint64 clientGeneration = m_askSessionGeneration;

    RequestAuthHeaders requestAuth;
    bool built = false;
    try {
        requestAuth = co_await buildRequestHeaders(RequestAuthPolicy::required);
        built = true;
    } catch (const CancellationError &) {
        throw;
    } catch (...) {
    }
    if (!built || !requestAuth.authenticated || !requestAuth.authIdentityGeneration)
        throw YouTubeAskClientError(YouTubeAskClientError::authenticationRequired);

    AskRequestSnapshot snapshot;
    snapshot.videoID = videoID;
    snapshot.authenticationGeneration = *requestAuth.authIdentityGeneration;
    snapshot.accountBinding = *binding;
    snapshot.clientGeneration = clientGeneration;
    snapshot.headers = std::move(requestAuth.headers);
    snapshot.context = buildContext(true);

    validateAskIdentity(snapshot.authenticationGeneration, snapshot.accountBinding, snapshot.clientGeneration);
    co_return snapshot;
}

YouTubeAskPreparedRequest YouTubeClient::makeAskRequest(const QString &endpoint, const QByteArray &bodyData,
                                                        const AskRequestSnapshot &snapshot,
                                                        const std::optional<QByteArray> &clickTrackingContextData) const
{
    if (endpoint != QLatin1String("get_panel"))
        throw YouTubeAskClientError(YouTubeAskClientError::invalidResponse);

    QJsonObject body = video_watch_detail::askJsonObject(bodyData);
    QJsonObject context = snapshot.context;
    if (clickTrackingContextData) {
        const QJsonObject tracking = video_watch_detail::askJsonObject(*clickTrackingContextData);
        const QJsonValue clickTracking = tracking.value(QStringLiteral("clickTracking"));
        if (!clickTracking.isObject())
            throw YouTubeAskClientError(YouTubeAskClientError::invalidResponse);
        context.insert(QStringLiteral("clickTracking"), clickTracking);
    }
    body.insert(QStringLiteral("context"), context);

    const QUrl url = endpointUrl(endpoint);
    if (!url.isValid())
        throw YouTubeAskClientError(YouTubeAskClientError::invalidResponse);

    YouTubeAskPreparedRequest prepared;
    prepared.request = QNetworkRequest(url);
    prepared.request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The cookies travel in the snapshot's headers only.
    prepared.request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    prepared.request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    prepared.request.setTransferTimeout(int(std::chrono::milliseconds(askRequestTimeout).count()));
    for (const auto &[name, value] : snapshot.headers)
        prepared.request.setRawHeader(name, value);
    prepared.verb = "POST";
    prepared.body = toCompactJson(body);
    return prepared;
}

} // namespace tamro
