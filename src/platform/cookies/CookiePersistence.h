#pragma once

// The cookie archive's single instances, wired as the running system uses
// them: the archive and policy storages over one secret store, the restore
// policy with its generation, the legacy file and the write queue over the
// live storage. The composition root owns one and injects its parts.

#include "platform/cookies/CookieArchiveRestorePolicy.h"
#include "platform/cookies/CookieArchiveWriteQueue.h"
#include "platform/cookies/KeychainCookieStorage.h"
#include "platform/cookies/LegacyCookieMigration.h"

namespace tamro {

class CookiePersistence
{
public:
    CookiePersistence(SecretItemStore &store, QSettings &settings, const Clock &clock, AuthCookieDomains domains = {},
                      QString legacyFilePath = LegacyCookieMigration::defaultFilePath());
    CookiePersistence(const CookiePersistence &) = delete;
    CookiePersistence &operator=(const CookiePersistence &) = delete;

    const AuthCookieDomains &domains() const noexcept { return m_domains; }
    KeychainCookieStorage &archiveStorage() noexcept { return m_archive; }
    CookieRestorePolicyStorage &policyStorage() noexcept { return m_policyStorage; }
    CookieArchiveRestorePolicy &restorePolicy() noexcept { return m_policy; }
    LegacyCookieMigration &legacyMigration() noexcept { return m_legacy; }
    CookieArchiveWriteQueue &writeQueue() noexcept { return m_queue; }

private:
    AuthCookieDomains m_domains;
    KeychainCookieStorage m_archive;
    CookieRestorePolicyStorage m_policyStorage;
    CookieArchiveRestoreGenerationState m_generationState;
    CookieArchiveRestorePolicy m_policy;
    LegacyCookieMigration m_legacy;
    CookieArchiveWriteQueue m_queue;
};

} // namespace tamro
