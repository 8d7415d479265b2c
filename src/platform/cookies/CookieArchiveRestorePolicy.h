#pragma once

// Whether the archived sign-in cookies may be put back at launch. Three
// places hold it: the one-byte policy item in the secret store, the settings
// marker "authCookieBackupInvalidated" (while set, restoring is denied
// whatever the item says) and the process's restore-policy generation, which
// every invalidation advances so that work that read it earlier stops.

#include "async/AsyncMutex.h"
#include "async/Clock.h"
#include "platform/cookies/CookieArchive.h"
#include "platform/cookies/KeychainCookieStorage.h"

class QSettings;

namespace tamro {

// One per process, built by the composition root and shared by the policy and
// the write queue. `generation` changes only while `lock` is held; the lock is
// held across the secret-store writes that must not interleave with an
// invalidation, and never while the write queue is awaited.
struct CookieArchiveRestoreGenerationState
{
    AsyncMutex lock;
    quint64 generation = 0;
};

class CookieArchiveRestorePolicy
{
public:
    static constexpr const char *kInvalidatedKey = "authCookieBackupInvalidated";

    CookieArchiveRestorePolicy(CookieArchiveRestoreGenerationState &state, KeychainCookieStorage &archive,
                               CookieRestorePolicyStorage &policy, QSettings &settings, const Clock &clock,
                               AuthCookieDomains domains = {});

    CookieArchiveRestoreGenerationState &generationState() noexcept { return m_state; }

    Task<CookieArchiveRestoreDecision> restoreDecision();
    // Advances the generation, sets the marker and writes "denied"; true when
    // the denial reached the secret store, or neither item is stored (then
    // the store is only searched and the marker alone denies).
    Task<bool> invalidateAndAdvanceGeneration();
    // Read under the lock.
    Task<quint64> currentGeneration();
    // An archive stored before the policy item existed: allowed (and written)
    // only when it still verifies and nothing invalidated it meanwhile.
    Task<CookieArchiveRestoreDecision> migrateLegacyArchivePolicy(QByteArray archive, quint64 expectedGeneration);
    // The policy write of the storage: the marker first, so a denial holds
    // even when the secret store write fails. With neither item stored,
    // nothing is written to the store either way: the marker alone denies,
    // and no item reads as allowed once the marker is gone.
    Task<bool> setRestoreAllowed(bool allowed);

    bool isMarkerSet() const;

private:
    void setMarker(bool invalidated);
    // The policy item set to denied or allowed, unless no item is stored at all.
    Task<bool> saveDenied();
    Task<bool> saveAllowed();
    // Neither the archive nor the policy item is in the secret store (found
    // by a search, which never unlocks or creates a keyring).
    Task<bool> nothingStored();

    CookieArchiveRestoreGenerationState &m_state;
    KeychainCookieStorage &m_archive;
    CookieRestorePolicyStorage &m_policy;
    QSettings &m_settings;
    const Clock &m_clock;
    AuthCookieDomains m_domains;
};

} // namespace tamro
