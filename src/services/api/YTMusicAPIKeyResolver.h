#pragma once

// Supplies the API key every InnerTube request carries: from the environment
// variable "TAMRO_YTMUSIC_API_KEY" when set, otherwise read once from the
// music service's web client page and kept for the rest of the process. The
// key is never stored in the program or on disk, and never logged.

#include "async/Clock.h"
#include "async/Task.h"
#include "services/api/APISessionConfiguration.h"

#include <QByteArrayView>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tamro {

class YTMusicAPIKeyResolver
{
public:
    using Environment = std::function<std::optional<QString>(const QString &name)>;

    static const QString environmentVariable;
    static QUrl defaultWebClientURL();
    // Reads the process environment.
    static Environment processEnvironment();

    explicit YTMusicAPIKeyResolver(APISession &session, QUrl webClientURL = defaultWebClientURL(),
                                   Environment environment = processEnvironment());
    ~YTMusicAPIKeyResolver();
    YTMusicAPIKeyResolver(const YTMusicAPIKeyResolver &) = delete;
    YTMusicAPIKeyResolver &operator=(const YTMusicAPIKeyResolver &) = delete;

    // A failed fetch's error answers every call for this long (on the
    // session's clock): the page would fail again, and each start's requests
    // would each fetch it and say so.
    static constexpr std::chrono::seconds failureHold{10};

    // The key. Callers that ask while the page is being fetched share that
    // one fetch; a failed fetch is said once and its error, marked as told,
    // answers the callers until failureHold has passed, then the next call
    // fetches again.
    Task<QString> resolve();

    // Fetches the page and reads the key out of it.
    static Task<QString> fetchAPIKey(APISession &session, QUrl webClientURL);
    // The first quoted "INNERTUBE_API_KEY" value of a page, when it is made
    // only of letters, digits, "_" and "-".
    static std::optional<QString> extractAPIKey(QByteArrayView page);

private:
    // A failed fetch ends as a value, not as an escaped exception.
    struct FetchOutcome
    {
        QString key;
        std::exception_ptr error;
    };

    struct State
    {
        std::optional<QString> cachedAPIKey;
        std::optional<TaskHandle<FetchOutcome>> inFlightResolve;
        // The last fetch's failure, until failureHold after `failedAt`.
        std::exception_ptr failure;
        Instant failedAt;
    };

    QPointer<APISession> m_session;
    QUrl m_webClientURL;
    Environment m_environment;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace tamro
