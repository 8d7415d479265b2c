/*
 * Walks an accounts list answer from its first action down to the account items and builds a
 * UserAccount from each usable one, together with the first e-mail found in a section header.
 * parse drives the walk and hands each item to parseAccountItem, which collects the brand id and
 * sign-in link from the item's tokens before it builds the account. A link is made absolute first
 * and kept only if isAllowedSigninURL accepts it. Missing or misshapen parts are skipped, so one
 * bad item doesn't cost the others.
 */
#include "services/api/parsers/AccountsListParser.h"

#include "async/DiagnosticsLogger.h"
#include "services/api/parsers/ParserSupport.h"

namespace tamro::AccountsListParser {

using namespace parser_support;

namespace accounts_detail {

struct IdentityTokens
{
    std::optional<QString> brandId;
    std::optional<QUrl> signinURL;
};

std::optional<QUrl> resolveSigninText(const QString &text)
{
    QUrl url;
    if (text.startsWith(u"http://") || text.startsWith(u"https://")) {
        url = QUrl(text, QUrl::StrictMode);
    } else if (text.startsWith(u"//")) {
        url = QUrl(QStringLiteral("https:") + text, QUrl::StrictMode);
    } else if (text.startsWith(u'/')) {
        const QUrl relative(text, QUrl::StrictMode);
        if (!relative.isValid())
            return std::nullopt;
        url = QUrl(QStringLiteral("https://") + QString::fromUtf16(kWebHost)).resolved(relative);
    } else {
        url = QUrl(text, QUrl::StrictMode);
    }
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

// The brand id and the link are each taken from the first token that gives one, so they can come
// from different tokens. Without a token list both stay unset and the account is still built.
IdentityTokens extractIdentityTokens(const JsonValue &accountItem)
{
    IdentityTokens tokens;
    const JsonValue supported = accountItem.path("serviceEndpoint", "selectActiveIdentityEndpoint", "supportedTokens");
    if (!isObjectArray(supported))
        return tokens;
    for (const JsonValue token : supported.elements()) {
        if (!tokens.brandId)
            tokens.brandId = textOf(token["pageIdToken"]["pageId"]);
        if (!tokens.signinURL) {
            // A link that fails the test leaves room for a later token's.
            if (const auto text = textOf(token["accountSigninToken"]["signinUrl"])) {
                if (auto url = resolveSigninText(*text); url && isAllowedSigninURL(*url))
                    tokens.signinURL = std::move(url);
            }
        }
    }
    return tokens;
}

std::optional<QString> extractGoogleEmail(const JsonValue &sectionList)
{
    return textOf(sectionList.path("header", "googleAccountHeaderRenderer", "email", "runs", 0, "text"));
}

std::optional<UserAccount> parseAccountItem(const JsonValue &element)
{
    const JsonValue item = element["accountItem"];
    if (!item.isObject())
        return std::nullopt;
    const auto name = textOf(item.path("accountName", "runs", 0, "text"));
    // The name is the one part an account can't do without; handle, brand id, photo and link may
    // all be absent.
    if (!name || name->isEmpty()) {
        qCDebug(lcAPI, "AccountsListParser: Missing account name");
        return std::nullopt;
    }
    const IdentityTokens identity = extractIdentityTokens(item);
    return UserAccount::from(*name, textOf(item.path("channelHandle", "runs", 0, "text")), identity.brandId,
                             lastThumbnailURL(item["accountPhoto"]["thumbnails"]), item["isSelected"].toBool(false),
                             identity.signinURL);
}

} // namespace accounts_detail

using namespace accounts_detail;

bool isAllowedSigninURL(const QUrl &url)
{
    // The path must match exactly, so "/signin/" and "/Signin" fail. A query is not part of
    // path(), so "/signin?x=1" passes.
    return url.scheme().toLower() == u"https"
        && url.host().compare(QStringView(kWebHost), Qt::CaseInsensitive) == 0 && !url.host().isEmpty()
        && url.path() == u"/signin";
}

AccountsListResponse parse(const JsonValue &response)
{
    AccountsListResponse result;
    const JsonValue actions = response["actions"];
    // Only the first action is read. An empty or misshapen action list gives a default JsonValue,
    // which ends in the same early return as a missing path.
    const JsonValue sections =
        isObjectArray(actions) && actions.size() > 0
            ? actions[0].path("getMultiPageMenuAction", "menu", "multiPageMenuRenderer", "sections")
            : JsonValue();
    if (!isObjectArray(sections)) {
        qCDebug(lcAPI, "AccountsListParser: Failed to navigate to sections. Top keys: %s",
                qUtf8Printable(sortedKeyList(response)));
        return result;
    }
    for (const JsonValue section : sections.elements()) {
        const JsonValue sectionList = section["accountSectionListRenderer"];
        if (!sectionList.isObject())
            continue;
        // Read before the contents are checked, so a section with a header but no item list still
        // gives its e-mail. The first one found wins.
        if (!result.googleEmail)
            result.googleEmail = extractGoogleEmail(sectionList);
        const JsonValue groups = sectionList["contents"];
        if (!isObjectArray(groups))
            continue;
        for (const JsonValue group : groups.elements()) {
            const JsonValue itemSection = group["accountItemSectionRenderer"];
            if (!itemSection.isObject() || !isObjectArray(itemSection["contents"]))
                continue;
            for (const JsonValue element : itemSection["contents"].elements()) {
                if (auto account = parseAccountItem(element))
                    result.accounts.append(std::move(*account));
            }
        }
    }
    qCDebug(lcAPI, "AccountsListParser: Parsed %lld accounts", qint64(result.accounts.size()));
    return result;
}

} // namespace tamro::AccountsListParser
