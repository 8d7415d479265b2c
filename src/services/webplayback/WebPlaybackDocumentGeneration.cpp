/*
 * Numbers each document load and decides which load owns playback. A navigation normally goes from
 * reserveGeneration to markNavigationStarted, then to a commit, cancel or fail call, and the
 * optional fields and the set of started numbers record where it stands. The number travels in the
 * URL: requestByBindingGeneration writes it and generation reads it back, while blankURL and
 * blankGeneration do the same for blank pages under a separate key. The remaining static helpers
 * keep no state; they judge URLs, responses and bridge numbers, and build script text for the
 * page.
 */
#include "services/webplayback/WebPlaybackDocumentGeneration.h"

#include "models/JsonValueSimd.h"
#include "platform/web/ScriptTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <cmath>

namespace tamro {

namespace {

// Two separate keys keep the number of a blank page from being read as that of a playback
// document, since generation looks up only this one and blankGeneration only the other.
const QString kGenerationParameter = QStringLiteral("tamroDocumentGeneration");
const QString kBlankGenerationParameter = QStringLiteral("tamroBlankGeneration");

bool isUsable(const QUrl &url)
{
    return !url.isEmpty() && url.isValid();
}

// Digits with an optional leading plus sign, no overflow.
std::optional<quint64> parseUnsigned(QStringView text)
{
    // A lone "+" is left empty by this and is refused by the next check.
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = quint64(c.unicode() - u'0');
        // Tests before multiplying, so value never wraps. With value 1844674407370955161 a digit
        // of 5 still passes and gives 2^64 - 1, while a digit of 6 is refused.
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The value of the first item named `name` of a query string; absent when no
// item has that name or the first one has no "=" at all.
std::optional<QString> firstQueryValue(const QString &query, const QString &name)
{
    const QUrlQuery items(query);
    for (const auto &[key, value] : items.queryItems(QUrl::FullyDecoded)) {
        if (key == name)
            return value.isNull() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

std::optional<QString> firstQueryValue(const QUrl &url, const QString &name)
{
    // The query is handed on still encoded, so that an escaped "&" or "=" inside a value is not
    // taken for a separator; decoding happens after the items have been split.
    if (!url.hasQuery())
        return std::nullopt;
    return firstQueryValue(url.query(QUrl::FullyEncoded), name);
}

// Decoding makes an escaped "#" (%23) visible, so both spellings of a blank URL compare alike.
// Lower-casing makes the result fit for comparison only, not for reading keys out of it.
QString percentDecodedLowerAbsolute(const QUrl &url)
{
    return QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8()).toLower();
}

bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            // Skips the low half of a valid pair, which the next round would otherwise report as
            // lone.
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

// Text with an unpaired surrogate has no valid UTF-8 form, so it yields no literal and each public
// wrapper picks its own fallback.
std::optional<QString> encodeStringLiteral(const QString &text)
{
    if (hasLoneSurrogate(text))
        return std::nullopt;
    return ScriptValue::string(text).text();
}

} // namespace

QString WebPlaybackHosts::musicServiceHost()
{
    return QStringLiteral("music.youtube.com");
}

const QSet<QString> &WebPlaybackHosts::trustedIntermediaryHosts()
{
    static const QSet<QString> hosts{
        QStringLiteral("accounts.google.com"),
        QStringLiteral("consent.google.com"),
        QStringLiteral("consent.youtube.com"),
    };
    return hosts;
}

// A code counts only within its own domain: -999 reported under webKit is not a retryable
// cancellation.
bool WebPlaybackNavigationFailure::isRetryableCancellation(const WebPlaybackNavigationError &error)
{
    switch (error.domain) {
    case WebPlaybackNavigationError::Domain::urlLoading:
        return error.code == WebPlaybackNavigationError::urlLoadingCancelledCode;
    case WebPlaybackNavigationError::Domain::webKit:
        return error.code == WebPlaybackNavigationError::frameLoadInterruptedCode;
    case WebPlaybackNavigationError::Domain::other:
        return false;
    }
    return false;
}

bool WebPlaybackDocumentGeneration::isCurrentAndSettled(quint64 generation) const
{
    return !pendingGeneration && !inFlightGeneration && currentGeneration == generation;
}

// A new reservation replaces an unused one. The current and in-flight numbers stay as they are, so
// the existing document keeps ownership until a later step moves it. With nextGeneration at 4 this
// returns 5, pending becomes 5 and currentGeneration does not change.
quint64 WebPlaybackDocumentGeneration::reserveGeneration()
{
    if (pendingGeneration)
        abandonPendingGeneration();
    nextGeneration += 1;
    pendingGeneration = nextGeneration;
    committedIntermediaryGeneration.reset();
    blankNavigationGeneration.reset();
    validatedPlaybackResponse.reset();
    return nextGeneration;
}

// nextGeneration is not wound back, so the abandoned number is simply skipped.
void WebPlaybackDocumentGeneration::abandonPendingGeneration()
{
    pendingGeneration.reset();
    committedIntermediaryGeneration.reset();
    validatedPlaybackResponse.reset();
}

bool WebPlaybackDocumentGeneration::markNavigationStarted(quint64 generation)
{
    if (pendingGeneration != generation)
        return false;
    // An older navigation that has not ended keeps its entry in the set while inFlightGeneration
    // moves on to the newer one. Its late callback is thereby still recognised, yet cannot be
    // mistaken for that of the newest navigation.
    startedGenerations.insert(generation);
    inFlightGeneration = generation;
    pendingGeneration.reset();
    return true;
}

// There is a single slot, so a later record replaces the earlier one. The number and video ID are
// compared as a pair in commitNavigation.
void WebPlaybackDocumentGeneration::recordValidatedResponse(quint64 generation, const QString &videoID)
{
    validatedPlaybackResponse = ValidatedPlaybackResponse{generation, videoID};
}

// Returns true when the commit moved currentGeneration forward or ended the in-flight navigation.
// Suppose 3 is current, 4 and 5 are started and 5 is in flight. If 5 commits first, it becomes
// current and settles; a late commit of 4 then only leaves the set and returns false.
bool WebPlaybackDocumentGeneration::commitNavigation(quint64 generation, const std::optional<QString> &expectedVideoID)
{
    // Comes before any change, so a refused commit leaves the navigation started and the caller
    // can still cancel or fail it.
    if (expectedVideoID
        && validatedPlaybackResponse != ValidatedPlaybackResponse{generation, *expectedVideoID})
        return false;
    if (!startedGenerations.remove(generation))
        return false;
    bool advanced = false;
    if (generation > currentGeneration) {
        currentGeneration = generation;
        advanced = true;
    }
    bool settled = false;
    if (inFlightGeneration == generation) {
        inFlightGeneration.reset();
        settled = true;
    }
    committedIntermediaryGeneration.reset();
    blankNavigationGeneration.reset();
    validatedPlaybackResponse.reset();
    return advanced || settled;
}

// The number stays started and in flight and currentGeneration does not move, because the playback
// document is yet to commit under the same number. The validated response is dropped, so a later
// commit that expects a video needs a new record.
bool WebPlaybackDocumentGeneration::commitIntermediaryNavigation(quint64 generation)
{
    if (!startedGenerations.contains(generation) || pendingGeneration || inFlightGeneration != generation)
        return false;
    committedIntermediaryGeneration = generation;
    validatedPlaybackResponse.reset();
    return true;
}

void WebPlaybackDocumentGeneration::cancelNavigation(quint64 generation)
{
    // Ending an older navigation only takes it out of the set; the state of a newer one in flight
    // is left alone.
    if (startedGenerations.remove(generation) && inFlightGeneration == generation) {
        inFlightGeneration.reset();
        committedIntermediaryGeneration.reset();
        validatedPlaybackResponse.reset();
    }
}

bool WebPlaybackDocumentGeneration::failInFlightNavigation(quint64 generation)
{
    // The removal runs first, so a superseded navigation is forgotten even though the result is
    // false. True tells the caller that the failure hit the navigation still in flight.
    if (!startedGenerations.remove(generation) || inFlightGeneration != generation)
        return false;
    inFlightGeneration.reset();
    committedIntermediaryGeneration.reset();
    validatedPlaybackResponse.reset();
    return true;
}

// Disowns every outstanding navigation at once. With nextGeneration at 7, 8 becomes current and a
// late commit of 7 returns false because the started set is empty.
void WebPlaybackDocumentGeneration::advanceToFreshGeneration()
{
    nextGeneration += 1;
    currentGeneration = nextGeneration;
    pendingGeneration.reset();
    inFlightGeneration.reset();
    committedIntermediaryGeneration.reset();
    blankNavigationGeneration.reset();
    startedGenerations.clear();
    validatedPlaybackResponse.reset();
}

// The blank page becomes current immediately and its number is not put into startedGenerations, so
// commitNavigation returns false for it.
quint64 WebPlaybackDocumentGeneration::beginBlankNavigation()
{
    nextGeneration += 1;
    currentGeneration = nextGeneration;
    blankNavigationGeneration = nextGeneration;
    pendingGeneration.reset();
    inFlightGeneration.reset();
    committedIntermediaryGeneration.reset();
    startedGenerations.clear();
    validatedPlaybackResponse.reset();
    return nextGeneration;
}

bool WebPlaybackDocumentGeneration::acceptsUserCommand(quint64 generation, std::optional<double> issuedAtMilliseconds,
                                                       std::optional<double> navigationStartedAtMilliseconds) const
{
    if (generation != currentGeneration)
        return false;
    if (!pendingGeneration && !inFlightGeneration)
        return true;
    // While a navigation is pending or in flight, a command must prove that it was issued no
    // earlier than the navigation began. For a start at 1000, a command from 1200 passes and one
    // from 999 does not. A missing time refuses the command, and the finite check keeps an
    // infinite issue time from passing the comparison. Both times must come from the same clock.
    return issuedAtMilliseconds && std::isfinite(*issuedAtMilliseconds) && navigationStartedAtMilliseconds
           && std::isfinite(*navigationStartedAtMilliseconds)
           && *issuedAtMilliseconds >= *navigationStartedAtMilliseconds;
}

QString WebPlaybackDocumentGeneration::parameterName()
{
    return kGenerationParameter;
}

std::optional<WebPlaybackRequest> WebPlaybackDocumentGeneration::requestByBindingGeneration(
    const WebPlaybackRequest &request, quint64 generation)
{
    if (!isUsable(request.url))
        return std::nullopt;
    QUrl url = request.url;
    const QString number = QString::number(generation);
    QUrlQuery query(url);
    // An old number has to go first, because generation reads the first matching item.
    query.removeAllQueryItems(kGenerationParameter);
    query.addQueryItem(kGenerationParameter, number);
    url.setQuery(query);
    // The fragment repeats the number as a fallback for generation and replaces any fragment the
    // URL had. For number 5, "/watch?v=a" ends up as
    // "/watch?v=a&tamroDocumentGeneration=5#tamroDocumentGeneration=5".
    url.setFragment(kGenerationParameter + u'=' + number);
    if (!url.isValid())
        return std::nullopt;
    WebPlaybackRequest bound = request;
    bound.url = url;
    bound.mainDocumentUrl = url;
    return bound;
}

QUrl WebPlaybackDocumentGeneration::blankURL(quint64 generation)
{
    return QUrl(QStringLiteral("about:blank#") + kBlankGenerationParameter + u'=' + QString::number(generation));
}

bool WebPlaybackDocumentGeneration::isInternalBlankNavigation(const QUrl &url)
{
    // A missing URL counts as blank, so callers that need a real one must test for it separately,
    // as blankGeneration does.
    if (!isUsable(url))
        return true;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"data")
        return true;
    if (scheme != u"about")
        return false;
    const QString text = percentDecodedLowerAbsolute(url);
    // Other about pages, such as about:srcdoc, do not match.
    return text == u"about:blank" || text.startsWith(u"about:blank#");
}

std::optional<quint64> WebPlaybackDocumentGeneration::blankGeneration(const QUrl &url)
{
    if (!isInternalBlankNavigation(url) || !isUsable(url))
        return std::nullopt;
    QString fragment;
    if (url.hasFragment()) {
        fragment = url.fragment(QUrl::FullyEncoded);
    } else {
        // An escaped "#" is not a fragment to QUrl, so it is searched for in the decoded text. The
        // original case is kept because the key is matched case-sensitively.
        const QString decoded = QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8());
        const qsizetype hash = decoded.indexOf(u'#');
        if (hash < 0)
            return std::nullopt;
        fragment = decoded.mid(hash + 1);
    }
    const auto value = firstQueryValue(fragment, kBlankGenerationParameter);
    return value ? parseUnsigned(*value) : std::nullopt;
}

std::optional<quint64> WebPlaybackDocumentGeneration::generation(const QUrl &url)
{
    if (!isUsable(url))
        return std::nullopt;
    std::optional<QString> value = firstQueryValue(url, kGenerationParameter);
    // The fragment is consulted only if the query has no value for the key. A query value that is
    // present but not a number gives no result, whatever the fragment holds.
    if (!value && url.hasFragment())
        value = firstQueryValue(url.fragment(QUrl::FullyEncoded), kGenerationParameter);
    return value ? parseUnsigned(*value) : std::nullopt;
}

std::optional<quint64> WebPlaybackDocumentGeneration::decodeDouble(double value)
{
    // 2^64 exactly; every double below it converts without rounding.
    constexpr double limit = 18446744073709551616.0;
    // The range must be checked before the cast, as converting an out-of-range floating value to
    // an integer is undefined. 3.0 gives 3; 3.5, -1 and NaN give nothing.
    if (!std::isfinite(value) || value < 0 || value >= limit || std::floor(value) != value)
        return std::nullopt;
    return quint64(value);
}

std::optional<quint64> WebPlaybackDocumentGeneration::decode(const JsonValue &value)
{
    if (!value.isNumber())
        return std::nullopt;
    const simdjson::dom::element element = JsonSimdAccess::element(value);
    switch (element.type()) {
    case simdjson::dom::element_type::INT64: {
        // The unchecked getters rely on the case label having established the type, so each getter
        // must stay under its matching case.
        const int64_t v = element.get_int64().value_unsafe();
        return v >= 0 ? std::optional<quint64>(quint64(v)) : std::nullopt;
    }
    case simdjson::dom::element_type::UINT64:
        return quint64(element.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE:
        return decodeDouble(element.get_double().value_unsafe());
    default:
        return std::nullopt;
    }
}

bool WebPlaybackDocumentGeneration::isExpectedPlaybackURL(const QUrl &url, const QString &host)
{
    return isUsable(url) && url.scheme().toLower() == u"https" && !url.host().isEmpty()
           && url.host().toLower() == host.toLower();
}

bool WebPlaybackDocumentGeneration::isExpectedPlaybackURL(const QUrl &url, const QString &host, const QString &videoID)
{
    if (!isExpectedPlaybackURL(url, host) || url.path() != u"/watch" || !url.hasQuery())
        return false;
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    // The first "v" item decides: "/watch?v=a&v=b" matches "a" but not "b". The ID is compared
    // case-sensitively, unlike the host.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == u"v")
            return !value.isNull() && value == videoID;
    }
    return false;
}

bool WebPlaybackDocumentGeneration::isAllowedPlaybackNavigationURL(const QUrl &url, const QString &playbackHost)
{
    if (!isUsable(url) || url.scheme().toLower() != u"https" || url.host().isEmpty())
        return false;
    const QString urlHost = url.host().toLower();
    return urlHost == playbackHost.toLower() || WebPlaybackHosts::trustedIntermediaryHosts().contains(urlHost);
}

bool WebPlaybackDocumentGeneration::isTrustedIntermediaryURL(const QUrl &url)
{
    return isUsable(url) && url.scheme().toLower() == u"https"
           && WebPlaybackHosts::trustedIntermediaryHosts().contains(url.host().toLower());
}

// True also when only one side has a fragment, even an empty one. Identical URLs give false, so
// loading the same address again does not count as a fragment move.
bool WebPlaybackDocumentGeneration::isFragmentOnlyNavigation(const QUrl &from, const QUrl &to)
{
    if (!isUsable(from) || !isUsable(to))
        return false;
    if (from.adjusted(QUrl::RemoveFragment) != to.adjusted(QUrl::RemoveFragment))
        return false;
    if (from.hasFragment() != to.hasFragment())
        return true;
    return from.hasFragment() && from.fragment(QUrl::FullyEncoded) != to.fragment(QUrl::FullyEncoded);
}

bool WebPlaybackDocumentGeneration::acceptsMainFrameResponse(const WebPlaybackResponse &response,
                                                             const QString &expectedHost,
                                                             const std::optional<QString> &expectedVideoID,
                                                             bool allowsInternalBlank)
{
    // Has to precede the other tests, since a blank page is not https and would be refused by the
    // next one.
    if (isInternalBlankNavigation(response.url))
        return allowsInternalBlank;
    if (!isAllowedPlaybackNavigationURL(response.url, expectedHost))
        return false;
    // A response without a status is refused, as are redirects and errors such as 302 or 404.
    if (!response.httpStatus || *response.httpStatus < 200 || *response.httpStatus > 299)
        return false;
    const QString host = response.url.host().toLower();
    if (host.isEmpty())
        return false;
    // An allowed host other than the playback host can only be one of the intermediary hosts, and
    // those pages carry no video ID to compare.
    if (host != expectedHost.toLower())
        return true;
    // On the playback host itself, an absent expected video ID means refusal.
    return expectedVideoID && isExpectedPlaybackURL(response.url, expectedHost, *expectedVideoID);
}

QString WebPlaybackDocumentGeneration::javaScriptStringLiteral(const std::optional<QString> &string)
{
    if (!string)
        return QStringLiteral("null");
    return encodeStringLiteral(*string).value_or(QStringLiteral("null"));
}

QString WebPlaybackDocumentGeneration::javaScriptStringLiteralOrEmpty(const QString &string)
{
    return encodeStringLiteral(string).value_or(QStringLiteral("\"\""));
}

// Each step has its own try block, so a failure in one does not stop the rest. The flag is set
// before the media are paused, so that the listener also stops playback that begins later. The
// listener is installed once per window and checks the flag on each event, so clearing the flag
// lets media play again without removing it. It listens in the capture phase because play events
// do not bubble. Running the script again is harmless: it sets the flag and pauses once more.
const QString &WebPlaybackDocumentGeneration::mediaSuppressionScript()
{
    static const QString script = QStringLiteral(R"JS((function() {
  try {
    var retry = window.__tamroAirPlayNavigationRetry;
    if (retry && typeof retry.cancel === 'function') { retry.cancel(); }
  } catch (e) {}
  window.__tamroPlaybackSuppressed = true;
  try {
    var output = window.__tamroAudioOutput;
    if (output && typeof output.stop === 'function') { output.stop(); }
  } catch (e) {}
  try {
    if (!window.__tamroPlaybackSuppressionInstalled) {
      window.__tamroPlaybackSuppressionInstalled = true;
      document.addEventListener('play', function(event) {
        if (window.__tamroPlaybackSuppressed !== true) { return; }
        try {
          var target = event.target;
          if (target && typeof target.pause === 'function') { target.pause(); }
        } catch (e) {}
      }, true);
    }
  } catch (e) {}
  try {
    document.querySelectorAll('video, audio').forEach(function(media) {
      try { media.pause(); } catch (e) {}
    });
  } catch (e) {}
})();)JS");
    return script;
}

} // namespace tamro
