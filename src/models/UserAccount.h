#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamro {

// One identity of the signed-in Google account: the account itself or one of
// its brand accounts. Equal when it is the same identity (id, name, handle,
// brand id), whatever its selection, artwork or sign-in link.
struct UserAccount
{
    // The brand id for a brand account, "primary" for the personal one.
    QString id;
    QString name;
    std::optional<QString> handle;
    // Absent for the personal account.
    std::optional<QString> brandId;
    // The link that makes this identity the active one.
    std::optional<QUrl> signinURL;
    std::optional<QUrl> thumbnailURL;
    bool isSelected = false;

    // An account whose id is the brand id, or "primary" without one.
    static UserAccount from(const QString &name, const std::optional<QString> &handle,
                            const std::optional<QString> &brandId, const std::optional<QUrl> &thumbnailURL,
                            bool isSelected, const std::optional<QUrl> &signinURL);

    bool isPrimary() const { return !brandId.has_value(); }
    // "Personal" or "Brand".
    QString typeLabel() const;
    // The string that stands for this account wherever caches are kept per
    // account: id, U+001F, handle (or nothing), U+001F, name.
    QString cacheIdentity() const;

    friend bool operator==(const UserAccount &a, const UserAccount &b)
    {
        return a.id == b.id && a.name == b.name && a.handle == b.handle && a.brandId == b.brandId;
    }
};

size_t qHash(const UserAccount &account, size_t seed = 0);

// The identities of the signed-in Google account, as the account list gives them.
struct AccountsListResponse
{
    std::optional<QString> googleEmail;
    QList<UserAccount> accounts;

    // The first selected account.
    std::optional<UserAccount> selectedAccount() const;
    bool hasMultipleAccounts() const { return accounts.size() > 1; }
};

} // namespace tamro
