#pragma once

// The engine's cookie database of earlier versions ("Cookies" in the
// profile's storage folder): a plain SQLite file holding every cookie value.
// The profile no longer writes it; the start-up restore retires it once.
// When the archive may be restored and holds nothing yet, the file's valid
// sign-in cookies move into it first (read back to verify); then the file
// and its journal go.

#include "async/Clock.h"
#include "async/Task.h"
#include "platform/cookies/CookieArchive.h"

#include <QString>

namespace tamro {

class KeychainCookieStorage;

class EngineCookieFileRetirement
{
public:
    EngineCookieFileRetirement(KeychainCookieStorage &storage, const Clock &clock, QString storagePath,
                               AuthCookieDomains domains = {});

    // `archive` false (the archive was invalidated): the file goes unread.
    // False when the file is kept for the next start: its sign-in cookies
    // could not be put into the archive, or the file could not be removed.
    Task<bool> retire(bool archive);

    bool filePresent() const;

private:
    bool removeFiles();

    KeychainCookieStorage &m_storage;
    const Clock &m_clock;
    QString m_storagePath;
    AuthCookieDomains m_domains;
};

} // namespace tamro
