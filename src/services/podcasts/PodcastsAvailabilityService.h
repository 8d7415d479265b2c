#pragma once

// Whether the service offers podcasts to the account on screen: where it
// does not, its podcasts feed answers HTTP 404. Learnt from an explicit
// probe of the feed's first page and from the Podcasts page's own loads;
// every answer is tied to an account and a generation, and a stale one is
// dropped. Nothing is kept across launches.

#include "async/Task.h"

#include <QObject>
#include <QString>

#include <optional>
#include <variant>

namespace tamro {

class YTMusicClientProtocol;

class PodcastsAvailabilityService : public QObject
{
    Q_OBJECT

public:
    enum class Availability { unknown, available, unavailable };

    explicit PodcastsAvailabilityService(QObject *parent = nullptr);

    Availability availability() const { return m_availability; }
    static QString name(Availability availability);

    // Makes the account (nil: "primary") current; the same one changes
    // nothing. The decision stays until the new account's answer.
    void activateAccount(std::optional<QString> accountId);
    // Fetches the first podcasts page: sections make it available, a 404
    // unavailable, anything else leaves it. Returns the availability after.
    Task<Availability> probe(std::optional<QString> accountId, YTMusicClientProtocol &client);
    // The Podcasts page found podcasts, or their absence, for the account.
    void markAvailable(std::optional<QString> accountId);
    void markUnavailable(std::optional<QString> accountId);
    // Signed out or guest mode switched: the account and decision go.
    void reset();

signals:
    void availabilityChanged();

private:
    struct Unconfigured
    {
        friend bool operator==(Unconfigured, Unconfigured) = default;
    };
    struct LoggedOut
    {
        friend bool operator==(LoggedOut, LoggedOut) = default;
    };
    using AccountScope = std::variant<QString, Unconfigured, LoggedOut>;
    struct ProbeToken
    {
        QString accountId;
        qint64 generation = 0;
    };

    static QString normalized(const std::optional<QString> &accountId);
    ProbeToken beginProbe(const std::optional<QString> &accountId);
    bool shouldApplyProbeResult(const ProbeToken &token, const char *outcome) const;
    bool shouldApplyLazySignal(const std::optional<QString> &accountId, const char *outcome);
    void mark(const std::optional<QString> &accountId, Availability availability);
    void setAvailability(Availability availability);

    Availability m_availability = Availability::unknown;
    AccountScope m_accountScope = Unconfigured{};
    qint64 m_generation = 0;
};

} // namespace tamro
