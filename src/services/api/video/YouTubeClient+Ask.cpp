// The three Ask operations. Every turn is bound to the identity that made its
// input and is checked against it before building, before sending, after the
// answer and after the parse; a bootstrap and each conversation revision go
// out once per Ask session. Everything not of the expected shape fails closed.

#include "services/api/video/YouTubeClient.h"

#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"
#include "services/api/ask/YouTubeAskClientError.h"

#include <quorvel/QuorvelError.h>
#include <quorvel/YouTubeAskParser.h>
#include <quorvel/YouTubeAskRequestBuilder.h>
#include <quorvel/YouTubeAskWireDecoder.h>

namespace tamro {

namespace {

using Parsed = quorvel::YouTubeAskParsedConversation;
using quorvel::YouTubeAskRequestBuilder;

// Being [[noreturn]], this lets a guard such as the one on an empty result end the path, so the
// optional can be dereferenced straight after it.
[[noreturn]] void fail(YouTubeAskClientError::Case errorCase)
{
    throw YouTubeAskClientError(errorCase);
}

// Runs on a pool thread over its own copy of the answer bytes.
std::function<std::optional<Parsed>()> conversationJob(QByteArray data)
{
    // The bytes are moved into the closure, so the job refers to nothing that belongs to the
    // coroutine or the client. A decoding or parsing error leaves the job as an exception, while
    // an empty optional is a separate outcome that performAskPanelRequest also turns into
    // invalidResponse.
    return [data = std::move(data)]() -> std::optional<Parsed> {
        return quorvel::YouTubeAskParser::parseConversation(quorvel::YouTubeAskWireDecoder::decode(data));
    };
}

} // namespace

void YouTubeClient::validateAskIdentity(const AskRequestSnapshot &snapshot) const
{
    validateAskIdentity(snapshot.authenticationGeneration, snapshot.accountBinding, snapshot.clientGeneration);
}

// All four fields must agree. A binding made under authentication generation 4 is refused under
// generation 5 even for the same video. A mismatch counts as a cancelled turn, not as an Ask
// failure. Conversation ID and revision are not compared here, so each caller checks what it needs
// of them.
void YouTubeClient::requireAskBinding(const YouTubeAskBindingState &binding, const AskRequestSnapshot &snapshot)
{
    if (binding.videoID != snapshot.videoID || binding.authenticationGeneration != snapshot.authenticationGeneration
        || binding.accountBinding != snapshot.accountBinding || binding.clientGeneration != snapshot.clientGeneration)
        throw CancellationError();
}

// Serves the bootstrap and chip turns, which hand over a bare body. The free-text turn builds its
// request itself, because it wants building to succeed before it uses up the revision, and so
// calls the overload below directly.
Task<YouTubeClient::AskParsedConversation>
YouTubeClient::performAskPanelRequest(QByteArray bodyData, AskRequestSnapshot snapshot,
                                      std::optional<QByteArray> clickTrackingContextData)
{
    validateAskIdentity(snapshot);
    YouTubeAskPreparedRequest request =
        makeAskRequest(QStringLiteral("get_panel"), bodyData, snapshot, clickTrackingContextData);
    co_return co_await performAskPanelRequest(std::move(request), std::move(snapshot));
}

Task<YouTubeClient::AskParsedConversation> YouTubeClient::performAskPanelRequest(YouTubeAskPreparedRequest request,
                                                                                 AskRequestSnapshot snapshot)
{
    // For the free-text turn, which enters here, this is the check just before sending.
    validateAskIdentity(snapshot);

    // Declared outside the try so that the status checks further down stay out of reach of the
    // catch-all, which would turn an expired sign-in or a rate limit into "unavailable".
    std::optional<YouTubeAskHTTPResponse> response;
    try {
        response = co_await m_askTransport->send(std::move(request));
    } catch (const CancellationError &) {
        // Must come before the catch-all, otherwise a cancelled turn would be reported as an
        // unavailable service.
        throw;
    } catch (const YouTubeAskTransportError &error) {
        fail(error.errorCase() == YouTubeAskTransportError::responseTooLarge ? YouTubeAskClientError::responseTooLarge
                                                                              : YouTubeAskClientError::invalidResponse);
    } catch (...) {
        fail(YouTubeAskClientError::unavailable);
    }

    // Comes before the status is read: the sign-in may change while the answer is awaited, and a
    // 401 for the former identity must not expire the current session.
    validateAskIdentity(snapshot);
    const int status = response->statusCode;
    if (status == 401 || status == 403) {
        // The check above ensured the failed request's sign-in is the current one.
        if (m_auth.accountIdentityGeneration() == snapshot.authenticationGeneration) {
            apilog::warning("Ask request rejected with HTTP %d; session marked expired", status);
            m_auth.sessionExpired();
        }
        throw YTMusicError::authExpired();
    }
    // Tested ahead of the range check, which would otherwise report 429 as unavailable. Of the
    // remaining codes, 204 goes on to the parser while 302 and 500 fail as unavailable.
    if (status == 429)
        fail(YouTubeAskClientError::rateLimited);
    if (status < 200 || status > 299)
        fail(YouTubeAskClientError::unavailable);

    std::optional<Parsed> parsed;
    try {
        parsed = co_await runInBackground(m_options.executor, conversationJob(std::move(response->data)));
    } catch (const CancellationError &) {
        throw;
    } catch (const quorvel::QuorvelError &error) {
        fail(error.errorCase() == quorvel::QuorvelError::responseTooLarge ? YouTubeAskClientError::responseTooLarge
                                                                          : YouTubeAskClientError::invalidResponse);
    } catch (...) {
        fail(YouTubeAskClientError::invalidResponse);
    }
    if (!parsed)
        fail(YouTubeAskClientError::invalidResponse);

    // Parsing was awaited too, so the identity may have changed since the last check; a result for
    // a former identity is not handed out.
    validateAskIdentity(snapshot);
    co_return std::move(*parsed);
}

Task<YouTubeAskConversation> YouTubeClient::loadAskConversation(YouTubeAskBootstrap bootstrap)
{
    const AskRequestSnapshot snapshot = co_await makeAskRequestSnapshot(bootstrap.videoID);
    requireAskBinding(bootstrap.binding, snapshot);
    // A bootstrap is the start of a conversation, so only revision 0 is accepted here.
    if (bootstrap.binding.revision != 0)
        throw CancellationError();

    // No request is sent when there is no panel command, or when the bootstrap already has both
    // suggestions and a free-text command. Three suggestions without a free-text command still ask
    // the panel. This return comes before the bootstrap is marked as used, so the direct path can
    // be taken again.
    if (!bootstrap.panelCommand || (!bootstrap.suggestions.isEmpty() && bootstrap.freeTextCommand))
        co_return makeDirectConversation(bootstrap);

    if (m_consumedAskBootstraps.contains(bootstrap.binding.conversationID))
        throw CancellationError();
    // Marked before the body is built and sent, so a turn that fails later leaves the bootstrap
    // used. Nothing is awaited between the lookup and the insert, so no other coroutine on this
    // thread can slip in with the same conversation ID.
    m_consumedAskBootstraps.insert(bootstrap.binding.conversationID);

    QByteArray body;
    try {
        body = YouTubeAskRequestBuilder::makePanelBootstrapBody(*bootstrap.panelCommand);
    } catch (const quorvel::QuorvelError &) {
        fail(YouTubeAskClientError::invalidResponse);
    }
    const Parsed parsed = co_await performAskPanelRequest(std::move(body), snapshot, std::nullopt);

    // Fails only if neither the panel nor the bootstrap offers a way to go on; one suggestion from
    // either is enough.
    if (parsed.suggestions().empty() && !parsed.freeTextCommand() && bootstrap.suggestions.isEmpty()
        && !bootstrap.freeTextCommand)
        fail(YouTubeAskClientError::invalidResponse);
    std::optional<YouTubeAskConversation> conversation = YouTubeAskConversation::materialized(bootstrap, parsed);
    if (!conversation)
        fail(YouTubeAskClientError::invalidResponse);
    co_return std::move(*conversation);
}

Task<YouTubeAskConversation> YouTubeClient::continueAskConversation(YouTubeAskConversation conversation,
                                                                    YouTubeAskSuggestion::ID suggestionID)
{
    if (!conversation.binding)
        throw CancellationError();
    const YouTubeAskBindingState binding = *conversation.binding;
    const AskRequestSnapshot snapshot = co_await makeAskRequestSnapshot(binding.videoID);
    requireAskBinding(binding, snapshot);
    // The conversation carries its ID and revision twice, in itself and in its binding, and both
    // copies must agree before a command is taken from it.
    if (binding.conversationID != conversation.id || binding.revision != conversation.revision)
        throw CancellationError();

    // The ID is looked up within this conversation. An unknown one stops here, before the revision
    // is used up.
    const std::optional<YouTubeAskOpaqueCommand> command = conversation.command(suggestionID);
    if (!command)
        throw CancellationError();
    // The key pairs conversation and revision: after one turn from revision 1, a second from
    // revision 1 is refused, while revision 2 of the same conversation is a new key.
    const AskRevisionKey key{binding.conversationID, qint64(binding.revision)};
    if (m_consumedAskRevisions.contains(key))
        throw CancellationError();
    // Stays used even when the body below cannot be built.
    m_consumedAskRevisions.insert(key);

    QByteArray body;
    try {
        body = YouTubeAskRequestBuilder::makeDirectChipBody(*command, m_askMessageIDGenerator.nextMessageID());
    } catch (const quorvel::QuorvelError &) {
        fail(YouTubeAskClientError::invalidResponse);
    }
    const Parsed parsed = co_await performAskPanelRequest(std::move(body), snapshot, std::nullopt);

    // A continued turn has to bring at least one message; unlike in the bootstrap, suggestions
    // alone do not count as an answer.
    if (parsed.messages().empty())
        fail(YouTubeAskClientError::invalidResponse);
    std::optional<YouTubeAskConversation> next = YouTubeAskConversation::continued(conversation, parsed);
    if (!next)
        fail(YouTubeAskClientError::invalidResponse);
    co_return std::move(*next);
}

Task<YouTubeAskConversation> YouTubeClient::continueAskConversation(YouTubeAskConversation conversation, QString text,
                                                                    qint64 playerOffsetMilliseconds)
{
    if (!conversation.binding)
        throw CancellationError();
    const YouTubeAskBindingState binding = *conversation.binding;
    const AskRequestSnapshot snapshot = co_await makeAskRequestSnapshot(binding.videoID);
    requireAskBinding(binding, snapshot);
    if (binding.conversationID != conversation.id || binding.revision != conversation.revision)
        throw CancellationError();

    const std::optional<YouTubeAskConversation::FreeTextSubmission> submission =
        conversation.pendingFreeTextSubmission(text);
    if (!submission)
        throw CancellationError();

    // Nothing is used up until the whole request, context included, stands.
    YouTubeAskPreparedRequest request;
    try {
        const QByteArray body = YouTubeAskRequestBuilder::makeFreeTextBody(
            submission->command, m_askMessageIDGenerator.nextMessageID(), submission->userInputText,
            playerOffsetMilliseconds);
        const QByteArray clickTracking = YouTubeAskRequestBuilder::makeFreeTextClickTrackingContext(submission->command);
        request = makeAskRequest(QStringLiteral("get_panel"), body, snapshot, clickTracking);
        // Measures the finished request body, not the smaller piece passed to makeAskRequest, so
        // whatever was added around it counts towards the limit.
        YouTubeAskRequestBuilder::validateRequestBodySize(request.body);
    } catch (...) {
        fail(YouTubeAskClientError::invalidResponse);
    }
    if (request.body.isEmpty())
        fail(YouTubeAskClientError::invalidResponse);

    // Checked and marked only now, so a text that could not be built leaves its revision free for
    // another try, unlike in the chip turn. Both kinds of turn share this set, so a revision
    // allows one chip or one text, not one of each.
    const AskRevisionKey key{binding.conversationID, qint64(binding.revision)};
    if (m_consumedAskRevisions.contains(key))
        throw CancellationError();
    m_consumedAskRevisions.insert(key);

    const Parsed parsed = co_await performAskPanelRequest(std::move(request), snapshot);
    if (parsed.messages().empty())
        fail(YouTubeAskClientError::invalidResponse);
    std::optional<YouTubeAskConversation> next = YouTubeAskConversation::continued(conversation, parsed);
    if (!next)
        fail(YouTubeAskClientError::invalidResponse);
    co_return std::move(*next);
}

} // namespace tamro
