#pragma once

// Where an update check asks. Nothing here downloads or installs anything:
// a check only reads which release is the newest and where its page is.

#include "async/Task.h"
#include "models/WhatsNew.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <optional>

namespace tamro {

struct UpdateCheckResult
{
    enum class Outcome { available, upToDate, failed };
    Outcome outcome = Outcome::failed;
    // The newest release (available, up to date).
    WhatsNew::Version latest;
    // Its web page, http(s) only; may be absent.
    std::optional<QUrl> releasePage;
    // Why the check failed, for the user.
    QString error;
};

class UpdateBackend
{
public:
    virtual ~UpdateBackend() = default;
    // Whether this backend has anywhere to ask.
    virtual bool canCheck() const = 0;
    virtual Task<UpdateCheckResult> check() = 0;
};

// No feed built in: nothing can be checked.
class NullUpdateBackend final : public UpdateBackend
{
public:
    bool canCheck() const override { return false; }
    Task<UpdateCheckResult> check() override;
};

// A feed answering one release object of the code host's release API
// ("tag_name", "body", "html_url"); a version above the running one is an
// update. Only https feeds are asked; redirects never downgrade to http.
class ReleaseFeedUpdateBackend final : public UpdateBackend
{
public:
    struct Options
    {
        QUrl feedUrl;
        WhatsNew::Version current;
        std::chrono::milliseconds timeout = std::chrono::seconds(10);
        // The trust store for the feed's certificate; the system's by default.
        std::optional<QSslConfiguration> tls;
    };

    // The most of the feed's answer that is read: one release object, its
    // notes with it, is a few kilobytes.
    static constexpr qint64 answerSizeLimit = qint64(1) << 20;

    explicit ReleaseFeedUpdateBackend(Options options);

    bool canCheck() const override;
    Task<UpdateCheckResult> check() override;

    const Options &options() const { return m_options; }

private:
    Options m_options;
    QNetworkAccessManager m_network;
};

} // namespace tamro
