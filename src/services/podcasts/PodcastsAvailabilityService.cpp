/*
 * Keeps one availability decision and settles which answers may change it. A probe takes a token
 * of account and generation before its request and must still match both when the answer arrives;
 * a signal from the page is checked against the account scope alone. Switching accounts, starting
 * a probe, accepting a signal and resetting each raise the generation, which makes earlier tokens
 * stale. The signal to listeners goes out when the decision really changes.
 */
#include "PodcastsAvailabilityService.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"

#include <QPointer>

namespace tamro {

PodcastsAvailabilityService::PodcastsAvailabilityService(QObject *parent)
    : QObject(parent)
{
}

QString PodcastsAvailabilityService::name(Availability availability)
{
    switch (availability) {
    case Availability::unknown: return QStringLiteral("unknown");
    case Availability::available: return QStringLiteral("available");
    case Availability::unavailable: return QStringLiteral("unavailable");
    }
    // Reached for a value outside the enumerators; the switch has no default, so a compiler can
    // warn when a new one is not handled.
    return {};
}

QString PodcastsAvailabilityService::normalized(const std::optional<QString> &accountId)
{
    return accountId.value_or(QStringLiteral("primary"));
}

// The member is set before the signal, so a slot that reads the availability sees the new value.
void PodcastsAvailabilityService::setAvailability(Availability availability)
{
    if (m_availability == availability)
        return;
    m_availability = availability;
    emit availabilityChanged();
}

void PodcastsAvailabilityService::activateAccount(std::optional<QString> accountId)
{
    const QString id = normalized(accountId);
    if (const QString *current = std::get_if<QString>(&m_accountScope); current && *current == id)
        return;
    // Also the way out of the logged-out scope: naming an account replaces it, and page signals
    // for that account count again.
    m_accountScope = id;
    ++m_generation;
}

// Raises the generation even for the same account, so of two overlapping probes the later one
// wins. From generation 4, a probe of the current account gets token 5; one of another account
// gets 6, as activation raises it first.
PodcastsAvailabilityService::ProbeToken PodcastsAvailabilityService::beginProbe(const std::optional<QString> &accountId)
{
    activateAccount(accountId);
    ++m_generation;
    return ProbeToken{normalized(accountId), m_generation};
}

bool PodcastsAvailabilityService::shouldApplyProbeResult(const ProbeToken &token, const char *outcome) const
{
    const QString *current = std::get_if<QString>(&m_accountScope);
    if (current && *current == token.accountId && m_generation == token.generation)
        return true;
    // Account ids only at debug level.
    qCDebug(lcAPI, "Ignoring stale podcasts availability probe for account=%s, outcome=%s",
            qUtf8Printable(token.accountId), outcome);
    return false;
}

Task<PodcastsAvailabilityService::Availability> PodcastsAvailabilityService::probe(std::optional<QString> accountId,
                                                                                 YTMusicClientProtocol &client)
{
    // The service may be destroyed while the request is pending. Members must not be touched after
    // the co_await until this pointer has been checked.
    QPointer<PodcastsAvailabilityService> self(this);
    const ProbeToken token = beginProbe(accountId);
    qCDebug(lcAPI, "Probing podcasts availability for account=%s", qUtf8Printable(token.accountId));

    std::optional<QList<PodcastSection>> sections;
    // The exception is kept and looked at after the check for a destroyed service, since the
    // handling below reads members.
    std::exception_ptr failure;
    try {
        sections = co_await client.getPodcasts();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return Availability::unknown;
    if (sections) {
        if (!shouldApplyProbeResult(token, "success"))
            co_return m_availability;
        if (!sections->isEmpty()) {
            setAvailability(Availability::available);
            co_return m_availability;
        }
        // An empty answer is no proof of absence, so an earlier decision stands.
        qCInfo(lcAPI, "Probe returned 0 sections; leaving availability=%s", qUtf8Printable(name(m_availability)));
        co_return m_availability;
    }
    // Rethrown just to learn its type. A 404 returns from the handler, stale or not; other errors
    // of this type leave it and join the rest below.
    try {
        std::rethrow_exception(failure);
    } catch (const YTMusicError &error) {
        if (error.kind() == YTMusicError::Kind::apiError && error.code() == 404) {
            if (shouldApplyProbeResult(token, "HTTP 404")) {
                qCDebug(lcAPI, "Probe returned HTTP 404; podcasts unavailable for account=%s",
                        qUtf8Printable(token.accountId));
                setAvailability(Availability::unavailable);
            }
            co_return m_availability;
        }
    } catch (...) {
    }
    // Cancellation says nothing about the service, so it is logged apart from inconclusive
    // failures and leaves the decision alone.
    if (isCancellationError(failure)) {
        qCDebug(lcAPI, "Probe cancelled for account=%s", qUtf8Printable(token.accountId));
        co_return m_availability;
    }
    if (shouldApplyProbeResult(token, "inconclusive"))
        qCDebug(lcAPI, "Probe inconclusive for account=%s: %s", qUtf8Printable(token.accountId),
                qUtf8Printable(localizedDescription(failure)));
    co_return m_availability;
}

// Not a pure test: before any account is set, the first signal's account becomes the current one.
// After a reset the signal is refused instead, so a page load that ends after sign-out cannot
// bring the account back.
bool PodcastsAvailabilityService::shouldApplyLazySignal(const std::optional<QString> &accountId, const char *outcome)
{
    const QString id = normalized(accountId);
    if (std::holds_alternative<Unconfigured>(m_accountScope)) {
        m_accountScope = id;
        ++m_generation;
        return true;
    }
    if (std::holds_alternative<LoggedOut>(m_accountScope)) {
        qCDebug(lcAPI, "Ignoring podcasts availability signal while logged out for account=%s, outcome=%s",
                qUtf8Printable(id), outcome);
        return false;
    }
    // The two other alternatives have returned above, so the variant holds a string here and
    // std::get does not throw.
    if (std::get<QString>(m_accountScope) == id)
        return true;
    qCDebug(lcAPI, "Ignoring stale podcasts availability signal for account=%s, outcome=%s", qUtf8Printable(id),
            outcome);
    return false;
}

void PodcastsAvailabilityService::mark(const std::optional<QString> &accountId, Availability availability)
{
    if (!shouldApplyLazySignal(accountId, availability == Availability::available ? "available" : "unavailable"))
        return;
    // The page's own answer beats a probe still in flight.
    ++m_generation;
    setAvailability(availability);
}

void PodcastsAvailabilityService::markAvailable(std::optional<QString> accountId)
{
    mark(accountId, Availability::available);
}

void PodcastsAvailabilityService::markUnavailable(std::optional<QString> accountId)
{
    mark(accountId, Availability::unavailable);
}

// The scope and generation change before the decision is cleared, because a slot connected
// directly runs inside that call and should find the logged-out state.
void PodcastsAvailabilityService::reset()
{
    m_accountScope = LoggedOut{};
    ++m_generation;
    setAvailability(Availability::unknown);
}

} // namespace tamro
