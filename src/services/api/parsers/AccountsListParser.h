#pragma once

#include "models/JsonValue.h"
#include "models/UserAccount.h"

#include <QUrl>

// "account/accounts_list" answers into the signed-in account's e-mail and the
// identities it may act as. Stateless.
namespace tamro::AccountsListParser {

// The host every identity sign-in link must point to.
inline constexpr char16_t kWebHost[] = u"www.youtube.com";

// A response without the sections logs its top-level keys at debug level and
// gives no e-mail and no accounts.
AccountsListResponse parse(const JsonValue &response);

// Whether an identity sign-in link may be loaded: https, the web host (any
// letter case) and exactly the path "/signin".
bool isAllowedSigninURL(const QUrl &url);

} // namespace tamro::AccountsListParser
