/*
 * Builds account values, derives their label, cache key and hash, and finds the selected account
 * in a list. The id made in from() feeds both the key and the hash.
 */
#include "models/UserAccount.h"

#include "models/ModelHash.h"

#include <QCoreApplication>

namespace tamro {

UserAccount UserAccount::from(const QString &name, const std::optional<QString> &handle,
                              const std::optional<QString> &brandId, const std::optional<QUrl> &thumbnailURL,
                              bool isSelected, const std::optional<QUrl> &signinURL)
{
    // Without a brand id the id becomes "primary", while brandId itself stays unset.
    return UserAccount{brandId.value_or(QStringLiteral("primary")), name, handle, brandId, signinURL, thumbnailURL,
                       isSelected};
}

QString UserAccount::typeLabel() const
{
    return isPrimary() ? QCoreApplication::translate("UserAccount", "Personal")
                       : QCoreApplication::translate("UserAccount", "Brand");
}

QString UserAccount::cacheIdentity() const
{
    // The control character keeps field borders visible: "ab" and "c" differ from "a" and "bc". A
    // missing handle gives the same key as an empty one.
    const QChar separator(0x1F);
    return id + separator + handle.value_or(QString()) + separator + name;
}

size_t qHash(const UserAccount &account, size_t seed)
{
    return HashFeeder(seed).add(account.id).add(account.name).add(account.handle).add(account.brandId).result();
}

std::optional<UserAccount> AccountsListResponse::selectedAccount() const
{
    for (const UserAccount &account : accounts) {
        // The first selected account in list order wins.
        if (account.isSelected)
            return account;
    }
    return std::nullopt;
}

} // namespace tamro
