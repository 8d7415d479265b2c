#pragma once

// The numbering of the documents a playback web view loads. Every document
// load carries its number in its URL; the page echoes it in every bridge
// message, so events, navigation callbacks and commands of a document that no
// longer owns playback can be told apart. Used by the music player web view
// and by the video watch view; it depends on neither.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <optional>

namespace tamro {

class JsonValue;

// The host names the playback views trust. Configuration, kept in one place.
struct WebPlaybackHosts
{
    // The music service's web host: the only host whose main frame may post
    // bridge messages and the host of every player page load.
    static QString musicServiceHost();
    // Interstitial pages that may stand between a load of the player page and
    // the page itself: the account sign-in host, the identity provider's
    // consent host and the video site's consent host. Lower-case.
    static const QSet<QString> &trustedIntermediaryHosts();
};

// A document request: its URL and the URL of the main document it belongs to,
// plus the headers the caller set.
struct WebPlaybackRequest
{
    QUrl url;
    QUrl mainDocumentUrl;
    QList<QPair<QByteArray, QByteArray>> headers;

    friend bool operator==(const WebPlaybackRequest &, const WebPlaybackRequest &) = default;
};

// A main-frame response as the navigation policy sees it. `httpStatus` is
// absent for a response that is not HTTP.
struct WebPlaybackResponse
{
    QUrl url;
    std::optional<int> httpStatus;
};

// A failed navigation as the web view wrapper reports it, mapped onto the two
// domains whose cancellations a caller retries.
struct WebPlaybackNavigationError
{
    enum class Domain { urlLoading, webKit, other };
    static constexpr int urlLoadingCancelledCode = -999;
    // The frame load was interrupted by a policy change.
    static constexpr int frameLoadInterruptedCode = 102;

    Domain domain = Domain::other;
    int code = 0;
    QString description;
};

struct WebPlaybackNavigationFailure
{
    static bool isRetryableCancellation(const WebPlaybackNavigationError &error);
};

// One document navigation a playback view tracks.
struct WebPlaybackTrackedNavigation
{
    quint64 generation = 0;
    // Seconds the navigation's document is to resume at (the watch view's
    // recovery seek); the music view keeps none.
    std::optional<double> pendingSeek = {};
    bool didCommit = false;
    // It committed the expected playback document.
    bool didActivatePlaybackOrigin = false;
};

// A navigation the view cancelled itself; its late end may still have to
// end the extension tab's loading state.
struct WebPlaybackCancelledNavigation
{
    quint64 generation = 0;
    bool shouldReportFailure = false;
};

struct WebPlaybackDocumentGeneration
{
    // Proof that the main-frame response of the in-flight navigation was
    // accepted for a video.
    struct ValidatedPlaybackResponse
    {
        quint64 generation = 0;
        QString videoID;

        friend bool operator==(const ValidatedPlaybackResponse &, const ValidatedPlaybackResponse &) = default;
    };

    // The document that owns playback; bridge messages are accepted only for it.
    quint64 currentGeneration = 0;
    // Reserved for a navigation decided on but not yet started.
    std::optional<quint64> pendingGeneration;
    // Started and not yet committed, cancelled or failed.
    std::optional<quint64> inFlightGeneration;
    // The in-flight generation after it committed a trusted intermediary page.
    std::optional<quint64> committedIntermediaryGeneration;
    // The system's own blank-page navigation (tearing a document down).
    std::optional<quint64> blankNavigationGeneration;
    // Last number handed out; numbers are never reused.
    quint64 nextGeneration = 0;
    // Started navigations still outstanding.
    QSet<quint64> startedGenerations;
    std::optional<ValidatedPlaybackResponse> validatedPlaybackResponse;

    friend bool operator==(const WebPlaybackDocumentGeneration &, const WebPlaybackDocumentGeneration &) = default;

    // No pending and no in-flight generation, and `generation` is current.
    bool isCurrentAndSettled(quint64 generation) const;

    quint64 reserveGeneration();
    void abandonPendingGeneration();
    // False (and no change) unless `generation` is the pending one; the caller
    // then does not start the navigation.
    bool markNavigationStarted(quint64 generation);
    void recordValidatedResponse(quint64 generation, const QString &videoID);
    bool commitNavigation(quint64 generation, const std::optional<QString> &expectedVideoID = std::nullopt);
    bool commitIntermediaryNavigation(quint64 generation);
    void cancelNavigation(quint64 generation);
    bool failInFlightNavigation(quint64 generation);
    void advanceToFreshGeneration();
    quint64 beginBlankNavigation();
    bool acceptsUserCommand(quint64 generation, std::optional<double> issuedAtMilliseconds,
                            std::optional<double> navigationStartedAtMilliseconds) const;

    // The URL helpers take an empty or invalid QUrl as "no URL".
    static std::optional<WebPlaybackRequest> requestByBindingGeneration(const WebPlaybackRequest &request,
                                                                        quint64 generation);
    static QUrl blankURL(quint64 generation);
    static bool isInternalBlankNavigation(const QUrl &url);
    static std::optional<quint64> blankGeneration(const QUrl &url);
    static std::optional<quint64> generation(const QUrl &url);
    // A generation from a bridge message field: a whole number from 0 to
    // below 2^64, written as an integer or as a floating value.
    static std::optional<quint64> decode(const JsonValue &value);
    static std::optional<quint64> decodeDouble(double value);
    static bool isExpectedPlaybackURL(const QUrl &url, const QString &host);
    static bool isExpectedPlaybackURL(const QUrl &url, const QString &host, const QString &videoID);
    static bool isAllowedPlaybackNavigationURL(const QUrl &url, const QString &playbackHost);
    static bool isTrustedIntermediaryURL(const QUrl &url);
    static bool isFragmentOnlyNavigation(const QUrl &from, const QUrl &to);
    static bool acceptsMainFrameResponse(const WebPlaybackResponse &response, const QString &expectedHost,
                                         const std::optional<QString> &expectedVideoID, bool allowsInternalBlank);
    // A string as a script string literal; "null" for an absent string or one
    // that cannot be encoded.
    static QString javaScriptStringLiteral(const std::optional<QString> &string);
    // The player web view's variant: an empty literal ("") when encoding fails.
    static QString javaScriptStringLiteralOrEmpty(const QString &string);
    static const QString &mediaSuppressionScript();

    // The query item and fragment key that carry the generation.
    static QString parameterName();
};

} // namespace tamro
