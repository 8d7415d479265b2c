/*
 * Decides whether archived sign-in cookies may be restored, and records permission or denial. A
 * decision looks at the settings marker first, then at the policy item, and turns to the archive
 * itself only when that item is absent. Writes change the marker first and the secret store after
 * it, skipping the store when it holds neither item. The shared generation is read and advanced
 * under its lock, so a decision that was suspended can tell that an invalidation ran meanwhile.
 */
#include "platform/cookies/CookieArchiveRestorePolicy.h"

#include "platform/cookies/CookieArchiveSnapshot.h"
#include "platform/settings/JsonSettings.h"

#include <QSettings>
#include <QTimeZone>

#include <cmath>

namespace tamro {

CookieArchiveRestorePolicy::CookieArchiveRestorePolicy(CookieArchiveRestoreGenerationState &state,
                                                       KeychainCookieStorage &archive,
                                                       CookieRestorePolicyStorage &policy, QSettings &settings,
                                                       const Clock &clock, AuthCookieDomains domains)
    : m_state(state)
    , m_archive(archive)
    , m_policy(policy)
    , m_settings(settings)
    , m_clock(clock)
    , m_domains(std::move(domains))
{
}

bool CookieArchiveRestorePolicy::isMarkerSet() const
{
    return m_settings.value(QLatin1String(kInvalidatedKey), false).toBool();
}

void CookieArchiveRestorePolicy::setMarker(bool invalidated)
{
    // Clearing removes the key instead of storing false, and isMarkerSet() reads an absent key as
    // false.
    if (invalidated)
        m_settings.setValue(QLatin1String(kInvalidatedKey), true);
    else
        m_settings.remove(QLatin1String(kInvalidatedKey));
    syncSettings(m_settings);
}

Task<quint64> CookieArchiveRestorePolicy::currentGeneration()
{
    auto guard = co_await m_state.lock.lock();
    co_return m_state.generation;
}

Task<CookieArchiveRestoreDecision> CookieArchiveRestorePolicy::restoreDecision()
{
    if (isMarkerSet())
        co_return CookieArchiveRestoreDecision::denied;
    // Taken before the store is read, so that an invalidation during one of the awaits below shows
    // up as a different number in migrateLegacyArchivePolicy().
    const quint64 generation = co_await currentGeneration();

    switch (co_await m_policy.loadResult()) {
    case CookieRestorePolicyLoadResult::allowed:
        co_return CookieArchiveRestoreDecision::allowed;
    case CookieRestorePolicyLoadResult::denied:
        co_return CookieArchiveRestoreDecision::denied;
    // A failed read must not pass for an absent item: the migration below could then write
    // "allowed" over a stored denial.
    case CookieRestorePolicyLoadResult::failure:
        co_return CookieArchiveRestoreDecision::unavailable;
    case CookieRestorePolicyLoadResult::notFound:
        break;
    }
    const CookieArchiveLoadResult archive = co_await m_archive.loadArchiveResult();
    switch (archive.kind) {
    case CookieArchiveLoadResult::Kind::failure:
        co_return CookieArchiveRestoreDecision::unavailable;
    case CookieArchiveLoadResult::Kind::notFound:
        co_return CookieArchiveRestoreDecision::allowed;
    case CookieArchiveLoadResult::Kind::data:
        break;
    }
    co_return co_await migrateLegacyArchivePolicy(archive.bytes, generation);
}

Task<CookieArchiveRestoreDecision> CookieArchiveRestorePolicy::migrateLegacyArchivePolicy(QByteArray archive,
                                                                                         quint64 expectedGeneration)
{
    // The clock reading is rounded down to whole milliseconds, so 1999.7 becomes 1999 and no
    // cookie counts as expired early.
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(qint64(std::floor(m_clock.wallMilliseconds())), QTimeZone::utc());
    const auto state = CookieArchiveVerificationState::make(decodeCookies(archive), now, m_domains);
    if (state.kind != CookieArchiveVerificationState::Kind::snapshot)
        co_return CookieArchiveRestoreDecision::denied;

    CookieArchiveRestoreDecision provisional = CookieArchiveRestoreDecision::unavailable;
    {
        // The checks and the write share one lock. An invalidation needs the same lock to advance
        // the generation, so it cannot slip in between and have its denial overwritten by
        // "allowed".
        auto guard = co_await m_state.lock.lock();
        if (m_state.generation == expectedGeneration && !isMarkerSet()) {
            provisional = co_await m_policy.save(true) ? CookieArchiveRestoreDecision::allowed
                                                       : CookieArchiveRestoreDecision::unavailable;
        }
    }
    // The block above has released the lock, which currentGeneration() takes again. If 4 was
    // expected and an invalidation has since made it 5, the answer is denied even though "allowed"
    // was just written.
    if (co_await currentGeneration() != expectedGeneration)
        co_return CookieArchiveRestoreDecision::denied;
    // Checked apart from the generation, because setRestoreAllowed(false) sets the marker without
    // advancing it.
    if (isMarkerSet())
        co_return CookieArchiveRestoreDecision::denied;
    co_return provisional;
}

Task<bool> CookieArchiveRestorePolicy::invalidateAndAdvanceGeneration()
{
    auto guard = co_await m_state.lock.lock();
    ++m_state.generation;
    setMarker(true);
    co_return co_await saveDenied();
}

Task<bool> CookieArchiveRestorePolicy::setRestoreAllowed(bool allowed)
{
    // Takes no lock itself: the write queue calls this through its storage while already holding
    // the state lock.
    setMarker(!allowed);
    if (!allowed)
        co_return co_await saveDenied();
    co_return co_await saveAllowed();
}

Task<bool> CookieArchiveRestorePolicy::nothingStored()
{
    const SecretStatus archive = co_await m_archive.findArchive();
    // Only a definite notFound counts as empty. With any other status the callers go on to write
    // the policy item.
    if (archive.kind != SecretStatus::Kind::notFound)
        co_return false;
    const SecretStatus policy = co_await m_policy.find();
    co_return policy.kind == SecretStatus::Kind::notFound;
}

Task<bool> CookieArchiveRestorePolicy::saveDenied()
{
    // With neither item stored there is nothing to restore, and the marker
    // set above already denies it: writing the item would ask a session
    // whose keyring does not exist yet to create one. Either item there
    // means the keyring exists; the denial is then written as ever.
    const bool empty = co_await nothingStored();
    if (empty)
        co_return true;
    co_return co_await m_policy.save(false);
}

Task<bool> CookieArchiveRestorePolicy::saveAllowed()
{
    // A cancelled sign-in puts back "allowed" as it was before the attempt;
    // with nothing stored that was no item at all, which reads as allowed
    // without the marker. Writing one would ask for a keyring, as above.
    const bool empty = co_await nothingStored();
    if (empty)
        co_return true;
    co_return co_await m_policy.save(true);
}

} // namespace tamro
