#pragma once

// The cookie file of earlier versions, "cookies.dat" in the product's data
// folder, in the archive format. The system never writes it: it moves the
// file's valid sign-in cookies into the secret store once, verifies them there
// and deletes the file; and it deletes the file whenever the archive is
// invalidated.

#include "async/Clock.h"
#include "platform/cookies/CookieArchive.h"
#include "platform/cookies/KeychainCookieStorage.h"

#include <QString>

namespace tamro {

class LegacyCookieMigration
{
public:
    // `filePath` empty: there is no location, and the file counts as absent.
    LegacyCookieMigration(KeychainCookieStorage &storage, const Clock &clock, QString filePath = defaultFilePath(),
                          AuthCookieDomains domains = {});

    // "<data folder>/Tamro/cookies.dat"; empty when there is no data folder.
    static QString defaultFilePath();

    // True only when the cookies were migrated, verified and the file deleted.
    // A file that cannot be opened or read is kept for a later attempt; only
    // content that does not decode is deleted. What is no such file (a FIFO,
    // a link to a device, one past the stores' cap) is moved aside unopened.
    Task<bool> migrateIfNeeded();
    // True when no file is left (also when there was none).
    bool deleteLegacyFileIfPresent();

private:
    KeychainCookieStorage &m_storage;
    const Clock &m_clock;
    QString m_filePath;
    AuthCookieDomains m_domains;
};

} // namespace tamro
