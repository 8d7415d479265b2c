/*
 * Holds the sign-in hash, the reading of JSON answers and the failure log lines for InnerTube
 * requests. A failure passes through logFailedRequest, which picks severity and wording by error
 * kind and lets logRequestFailure add what the request was about. The exception it returns carries
 * a mark where possible, so that a later pass does not write the same failure again.
 */
#include "services/api/InnerTubeSupport.h"

#include "async/AnswerSizeGuard.h"
#include "async/DiagnosticsLogger.h"
#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include <utility>

namespace tamro::InnerTubeSupport {

QString musicWebOrigin()
{
    return QStringLiteral("https://music.youtube.com");
}

QString cookieDomain()
{
    return QStringLiteral("youtube.com");
}

QString sapisidHash(const QString &sapisid, const QString &origin, qint64 timestamp)
{
    const QString stamp = QString::number(timestamp);
    // The same stamp text is hashed and put in front of the digest, so the two cannot disagree.
    // The separators inside the input are single spaces.
    const QByteArray input = (stamp + QLatin1Char(' ') + sapisid + QLatin1Char(' ') + origin).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex();
    return stamp + QLatin1Char('_') + QString::fromLatin1(digest);
}

namespace {

// The kind of item a browse id names, by the service's prefixes.
QString browseKind(const QString &browseId)
{
    // No prefix here is the start of another, so the order of the rows does not matter; a new row
    // such as "MP" would have to come after the longer ones.
    static const std::pair<const char *, const char *> kinds[] = {
        {"MPRE", "an album"}, {"VL", "a playlist"}, {"UC", "a channel"}, {"MPSP", "a podcast"},
    };
    for (const auto &[prefix, kind] : kinds) {
        if (browseId.startsWith(QLatin1String(prefix)))
            return QLatin1String(kind);
    }
    return QStringLiteral("a page");
}

} // namespace

void logRequestFailure(void (*log)(const char *, ...), const QString &failure, const QString &endpoint,
                       const QJsonObject &body, int attempts)
{
    const QJsonObject target = body.value(QStringLiteral("target")).toObject();
    // Order decides what the line names: the first non-empty string wins, so a body with both
    // videoId and playlistId reads "of a video". A null kind marks the browse id, whose kind comes
    // from its prefix. Missing arrays are harmless, since at(0) on an empty QJsonArray gives an
    // undefined value that the string test skips.
    const std::pair<QJsonValue, const char *> items[] = {
        {body.value(QStringLiteral("browseId")), nullptr},
        {body.value(QStringLiteral("videoId")), "a video"},
        {body.value(QStringLiteral("playlistId")), "a playlist"},
        {target.value(QStringLiteral("videoId")), "a video"},
        {target.value(QStringLiteral("playlistId")), "a playlist"},
        {body.value(QStringLiteral("channelIds")).toArray().at(0), "a channel"},
        {body.value(QStringLiteral("videoIds")).toArray().at(0), "songs"},
    };
    QString shown = endpoint;
    QString id;
    for (const auto &[value, kind] : items) {
        if (!value.isString() || value.toString().isEmpty())
            continue;
        id = value.toString();
        // The service's own pages (home, history, the library's shelves) are
        // fixed names, the same for everyone.
        if (!kind && id.startsWith(QLatin1String("FE")))
            shown += QLatin1Char(' ') + logSafeText(id, 80);
        else
            shown += QStringLiteral(" of ") + (kind ? QLatin1String(kind) : browseKind(id));
        break;
    }
    // A continuation is mentioned only when no item was found; its token stays out of the log.
    if (id.isEmpty() && body.contains(QStringLiteral("continuation")))
        shown += QStringLiteral(" continuation");
    if (attempts > 1)
        log("%s after %d attempts for %s", qUtf8Printable(failure), attempts, qUtf8Printable(shown));
    else
        log("%s for %s", qUtf8Printable(failure), qUtf8Printable(shown));
}

namespace {

// "YouTube request failed", or "Request failed" without a prefix.
QString lineStart(const QString &prefix, const QString &text)
{
    if (!prefix.isEmpty())
        return prefix + text;
    QString line = text;
    // Indexing an empty string for writing is not allowed, hence the test.
    if (!line.isEmpty())
        line[0] = line[0].toUpper();
    return line;
}

} // namespace

// Rethrows the stored exception to learn its type, so `failure` must not be null. Cancellations
// and already logged errors come back unchanged and without a line.
std::exception_ptr logFailedRequest(const std::exception_ptr &failure, const QString &prefix, int attempts,
                                    const QString &endpoint, const QJsonObject &body)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError &) {
        return failure;
    } catch (const YTMusicError &error) {
        // Told where it arose (the API key's page): once is enough.
        if (error.isLogged())
            return failure;
        using Kind = YTMusicError::Kind;
        switch (error.kind()) {
        // Writes nothing but still reaches the end of the block, so these errors are returned
        // marked as logged too.
        case Kind::authExpired:
        case Kind::notAuthenticated:
            break;
        case Kind::networkError:
            // A cancellation can also arrive wrapped in a network error; it is treated like a
            // CancellationError.
            if (error.underlying() && error.underlying()->isCancellation())
                return failure;
            // The description is filled in after lineStart, so capitalisation touches only the
            // fixed text. With an empty prefix the line starts "Request failed (", with "YouTube "
            // it starts "YouTube request failed (".
            logRequestFailure(apilog::warning,
                              lineStart(prefix, QStringLiteral("request failed (%1)"))
                                  .arg(error.underlying() ? error.underlying()->localizedDescription() : QString()),
                              endpoint, body, attempts);
            break;
        case Kind::apiError:
            // With a status the line is short, for example "YouTube API error: HTTP 404"; without
            // one the error's own description stands in.
            logRequestFailure(apilog::error,
                              error.code() ? prefix + QStringLiteral("API error: HTTP %1").arg(*error.code())
                                           : prefix + error.errorDescription(),
                              endpoint, body, attempts);
            break;
        case Kind::parseError:
            logRequestFailure(apilog::error, lineStart(prefix, QStringLiteral("unreadable answer (%1)")).arg(error.message()),
                              endpoint, body, attempts);
            break;
        case Kind::playbackError:
        case Kind::invalidInput:
        case Kind::unknown:
            logRequestFailure(apilog::error, prefix + error.errorDescription(), endpoint, body, attempts);
            break;
        }
        // The marked copy makes a further call with this error stop at the isLogged() test above.
        return std::make_exception_ptr(error.logged());
    } catch (...) {
        // Other exception types cannot carry the mark, so passing the returned pointer in again
        // would write a second line.
        logRequestFailure(apilog::error, prefix + localizedDescription(failure), endpoint, body, attempts);
        return failure;
    }
}

YTMusicError oversizedAnswer(qint64 cap)
{
    // Tells the cap, not the answer's real length, which is unknown once reading stops there.
    return YTMusicError::parseError(QStringLiteral("Response is ") + AnswerSizeGuard::describe(cap));
}

JsonDocument readJsonObjectAnswer(const QByteArray &data, const QString &notObjectMessage)
{
    JsonDocument document = JsonDocument::parse(data);
    // Validity and shape are separate tests: the bytes "[1]" parse, pass this one and fail the
    // next. RetryPolicy::classify rethrows parse errors, so neither case is retried.
    if (!document.isValid())
        throw YTMusicError::parseError(QStringLiteral("Response is not valid JSON"));
    if (!document.root().isObject())
        throw YTMusicError::parseError(notObjectMessage);
    return document;
}

} // namespace tamro::InnerTubeSupport
