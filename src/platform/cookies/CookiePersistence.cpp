/*
 * Builds the cookie archive's parts in the header's declaration order, which puts each part after
 * the ones its constructor receives; reordering the members there would hand out unbuilt objects.
 */
#include "platform/cookies/CookiePersistence.h"

namespace tamro {

CookiePersistence::CookiePersistence(SecretItemStore &store, QSettings &settings, const Clock &clock,
                                     AuthCookieDomains domains, QString legacyFilePath)
    : m_domains(std::move(domains))
    , m_archive(store)
    , m_policyStorage(store)
    , m_policy(m_generationState, m_archive, m_policyStorage, settings, clock, m_domains)
    , m_legacy(m_archive, clock, std::move(legacyFilePath), m_domains)
    , m_queue(CookieArchiveStorage::live(m_archive, m_policy, m_legacy), m_generationState)
{
}

} // namespace tamro
