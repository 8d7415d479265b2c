/*
 * Two lyrics sources answer a search as coroutines, the first by asking the client, the second by
 * querying a web database. The second builds a URL, races the download against a deadline, decodes
 * the JSON body strictly and picks one hit. The download reports through a small record whose
 * status stays 0 unless a usable HTTP response arrived, so the search looks at the status before
 * it decodes. Decoding and choosing touch no provider state and can be called on their own.
 */
#include "services/lyrics/LyricsProviders.h"

#include "async/AnswerSizeGuard.h"
#include "async/DiagnosticsLogger.h"
#include "async/NetworkAwait.h"
#include "async/Race.h"
#include "models/YTMusicClientProtocol.h"
#include "services/lyrics/LRCParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <cmath>

namespace tamro {

YTMusicSyncedProvider::YTMusicSyncedProvider(YTMusicClientProtocol *client)
    : m_client(client)
{
}

Task<LyricResult> YTMusicSyncedProvider::search(LyricsSearchInfo info)
{
    try {
        co_return co_await m_client->getTimedLyrics(info.videoId);
    } catch (const CancellationError &) {
        // Cancellation has to reach the awaiting caller as an exception; turned into an
        // unavailable answer, it would let a cancelled lookup carry on.
        throw;
    } catch (const std::exception &error) {
        qCInfo(lcAPI) << "Music service lyrics unavailable:" << error.what();
    }
    co_return LyricResult::unavailable();
}

namespace {

// A present key must be null or of its type; absent or null gives none.
template<class T>
bool readOptional(const QJsonObject &object, QLatin1StringView key, std::optional<T> &out)
{
    // An absent key reads as undefined, so absent and null both succeed and leave `out` as it was.
    // Only a wrong type fails, such as the string "215" where a number is expected.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if constexpr (std::is_same_v<T, QString>) {
        if (!value.isString())
            return false;
        out = value.toString();
    } else if constexpr (std::is_same_v<T, double>) {
        if (!value.isDouble())
            return false;
        out = value.toDouble();
    } else {
        if (!value.isBool())
            return false;
        out = value.toBool();
    }
    return true;
}

std::optional<qint64> integralId(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Tested before the cast below, because converting a double beyond the 64-bit range is
    // undefined; 9.2e18 lies just under 2^63. So 12.0 passes, while 12.5 and 1e19 do not.
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) >= 9.2e18)
        return std::nullopt;
    // Read again as an integer, since a double is exact only up to 2^53 and a larger id could come
    // back rounded.
    return value.toInteger(qint64(number));
}

} // namespace

std::optional<QList<LRCLibModel>> LRCLibModel::decodeList(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<LRCLibModel> hits;
    for (const QJsonValue &entry : document.array()) {
        // One malformed entry rejects the whole answer, not just itself. An empty array is still a
        // valid answer, with no hits.
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        const std::optional<qint64> id = integralId(object.value(QLatin1StringView("id")));
        if (!id)
            return std::nullopt;
        LRCLibModel hit;
        hit.id = *id;
        if (!readOptional(object, QLatin1StringView("trackName"), hit.trackName)
            || !readOptional(object, QLatin1StringView("artistName"), hit.artistName)
            || !readOptional(object, QLatin1StringView("albumName"), hit.albumName)
            || !readOptional(object, QLatin1StringView("duration"), hit.duration)
            || !readOptional(object, QLatin1StringView("instrumental"), hit.instrumental)
            || !readOptional(object, QLatin1StringView("plainLyrics"), hit.plainLyrics)
            || !readOptional(object, QLatin1StringView("syncedLyrics"), hit.syncedLyrics))
            return std::nullopt;
        hits.append(std::move(hit));
    }
    return hits;
}

LRCLibProvider::LRCLibProvider(Options options)
    : m_options(std::move(options))
{
    // No cookies are kept or sent.
    m_network.setCookieJar(nullptr);
}

LRCLibProvider::~LRCLibProvider() = default;

QUrl LRCLibProvider::searchUrl(const LyricsSearchInfo &info) const
{
    QUrl url = m_options.origin;
    url.setPath(QStringLiteral("/api/search"));
    // Values percent-encoded in full: a "+" or "&" in a title stays itself.
    QUrlQuery query;
    // A title "A+B & C" goes in as "A%2BB%20%26%20C", so its "&" cannot start a new parameter.
    query.addQueryItem(QStringLiteral("track_name"), QString::fromLatin1(QUrl::toPercentEncoding(info.title)));
    query.addQueryItem(QStringLiteral("artist_name"), QString::fromLatin1(QUrl::toPercentEncoding(info.artist)));
    url.setQuery(query);
    return url;
}

// Takes the URL by value: the copy lives in the coroutine's frame and stays valid across the wait,
// whatever the caller does with its own.
Task<LRCLibProvider::Answer> LRCLibProvider::fetch(QUrl url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tamro/1.0"));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (m_options.sslConfiguration)
        request.setSslConfiguration(*m_options.sslConfiguration);
    const OwnedReply reply(m_network.get(request));
    // Attached before the first suspension, so that it watches the reply from the start. Declared
    // after the reply, it is also destroyed before it.
    AnswerSizeGuard sizeGuard(reply.get(), answerSizeLimit);
    co_await awaitReply(reply.get());
    Answer answer;
    // Comes before the status test, because a reply cut off for its size may still carry status
    // 200, and its partial body must not reach the decoder.
    if (sizeGuard.tooLarge()) {
        qCWarning(lcNetwork).noquote() << "LRCLIB lyrics unavailable: the answer is"
                                       << AnswerSizeGuard::describe(answerSizeLimit);
        answer.tooLarge = true;
        co_return answer;
    }
    const QVariant status = reply.get()->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status there was no HTTP response, and the answer keeps status 0. Other errors are
    // let through on purpose: a 404 also sets error(), but it has a status that search() can
    // report.
    if (!status.isValid() || reply.get()->error() == QNetworkReply::SslHandshakeFailedError) {
        qCInfo(lcNetwork) << "LRCLIB lyrics unavailable:" << reply.get()->error();
        co_return answer;
    }
    answer.status = status.toInt();
    answer.body = sizeGuard.takeBody();
    co_return answer;
}

Task<LyricResult> LRCLibProvider::search(LyricsSearchInfo info)
{
    if (m_options.uiTestMode)
        co_return LyricResult::unavailable();
    const QUrl url = searchUrl(info);
    if (!url.isValid())
        co_return LyricResult::unavailable();
    ClockRef clock(m_options.clock ? *m_options.clock : Clock::system());
    // No value means that the deadline came first. A download that failed in time still gives an
    // Answer, with status 0.
    const std::optional<Answer> answer = co_await race(spawn(fetch(url)), m_options.timeout, *clock);
    if (!answer) {
        qCInfo(lcNetwork) << "LRCLIB lyrics unavailable: no answer in time";
        co_return LyricResult::unavailable();
    }
    if (answer->status != 200) {
        // fetch() has already logged a missing response and an oversized answer, so only a real
        // HTTP status is logged here.
        if (answer->status != 0 && !answer->tooLarge)
            qCInfo(lcNetwork) << "LRCLIB lyrics unavailable: status" << answer->status;
        co_return LyricResult::unavailable();
    }
    const std::optional<QList<LRCLibModel>> hits = LRCLibModel::decodeList(answer->body);
    if (!hits) {
        qCInfo(lcNetwork) << "LRCLIB lyrics unavailable: the answer did not decode";
        co_return LyricResult::unavailable();
    }
    co_return choose(*hits, info.duration, name());
}

LyricResult LRCLibProvider::choose(const QList<LRCLibModel> &hits, std::optional<double> duration, const QString &name)
{
    const LRCLibModel *chosen = nullptr;
    double nearest = 0;
    for (const LRCLibModel &hit : hits) {
        // A text that is present but empty passes this test and is dealt with after the choice. A
        // missing instrumental mark counts as not instrumental.
        if ((!hit.plainLyrics && !hit.syncedLyrics) || hit.instrumental.value_or(false))
            continue;
        // With no duration to compare, the first usable hit wins, so the order of the answer
        // decides.
        if (!duration) {
            chosen = &hit;
            break;
        }
        // A hit without a duration counts as 0 seconds. For a track of 200, hits of 203, 199 and
        // none differ by 3, 1 and 200, and the second wins. The strict comparison keeps the
        // earlier hit on a tie.
        const double difference = std::fabs(hit.duration.value_or(0) - *duration);
        if (!chosen || difference < nearest) {
            chosen = &hit;
            nearest = difference;
        }
    }
    if (!chosen)
        return LyricResult::unavailable();
    if (chosen->syncedLyrics) {
        // Synced text without a valid time tag parses to none and falls through to the plain text
        // of the same hit; the other hits are not tried again.
        if (std::optional<SyncedLyrics> parsed = LRCParser::parse(*chosen->syncedLyrics)) {
            // Replaces the parser's "Parsed", because the service reports this field as the active
            // provider when it answers from its cache.
            parsed->source = name;
            return LyricResult::fromSynced(std::move(*parsed));
        }
    }
    // An empty plain text counts as none: it would beat the music service's
    // answer and be cached.
    if (chosen->plainLyrics && !chosen->plainLyrics->isEmpty())
        return LyricResult::fromPlain(Lyrics{*chosen->plainLyrics, QStringLiteral("Source: ") + name});
    return LyricResult::unavailable();
}

} // namespace tamro
