// The favorites-owner record: its JSON form and its two copies (the backup
// file first, then the defaults), the backup winning at start-up.

#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "services/accounts/AccountService.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace tamro {

namespace {

// Gives lists that come from hash sets, whose order is unspecified, a fixed order, so equal states
// encode alike. Normalizing first makes a composed "é" and an "e" followed by a combining accent
// compare as equal; the strings themselves are returned unchanged.
QStringList ownerRecordSorted(QStringList values)
{
    // Owner, alias and account ids are compared by code point.
    std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) {
        return QString::compare(a.normalized(QString::NormalizationForm_C),
                                b.normalized(QString::NormalizationForm_C), Qt::CaseSensitive)
            < 0;
    });
    return values;
}

QJsonArray ownerRecordArray(const QStringList &values)
{
    return QJsonArray::fromStringList(values);
}

// All or nothing: one element that isn't a string rejects the whole list. An empty array gives an
// empty list, which is not the same as nullopt.
std::optional<QStringList> ownerRecordStrings(const JsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const JsonValue element : value.elements()) {
        const std::optional<QString> text = element.string();
        if (!text)
            return std::nullopt;
        out.append(*text);
    }
    return out;
}

} // namespace

// Builds the JSON that decode() reads, so the key names must match in both. Account and alias ids
// are sorted on the way out, while a finalization keeps its account ids in the order it holds
// them.
QByteArray AccountService::FavoritesOwnerState::encoded() const
{
    QJsonObject aliases;
    for (auto it = ownerIDsByAliasID.constBegin(); it != ownerIDsByAliasID.constEnd(); ++it)
        aliases.insert(it.key(), it.value());
    QJsonObject owners;
    for (auto it = accountIDsByOwnerID.constBegin(); it != accountIDsByOwnerID.constEnd(); ++it)
        owners.insert(it.key(), ownerRecordArray(ownerRecordSorted(it.value())));
    QList<FavoritesOwnerFinalization> pending = pendingFinalizations;
    // Orders by source, then target: (b,a), (a,c), (a,b) becomes (a,b), (a,c), (b,a). Entries with
    // the same pair keep their relative order.
    std::stable_sort(pending.begin(), pending.end(), [](const auto &a, const auto &b) {
        if (a.sourceOwnerID != b.sourceOwnerID)
            return a.sourceOwnerID < b.sourceOwnerID;
        return a.targetOwnerID < b.targetOwnerID;
    });
    QJsonArray finalizations;
    for (const FavoritesOwnerFinalization &entry : std::as_const(pending)) {
        finalizations.append(QJsonObject{{QStringLiteral("sourceOwnerID"), entry.sourceOwnerID},
                                         {QStringLiteral("targetOwnerID"), entry.targetOwnerID},
                                         {QStringLiteral("accountIDs"), ownerRecordArray(entry.accountIDs)}});
    }
    QJsonObject root;
    root.insert(QStringLiteral("ownerIDsByAliasID"), aliases);
    root.insert(QStringLiteral("accountIDsByOwnerID"), owners);
    root.insert(QStringLiteral("emailAliasIDs"), ownerRecordArray(ownerRecordSorted(emailAliasIDs)));
    root.insert(QStringLiteral("pendingFinalizations"), finalizations);
    return toCompactJson(root);
}

// Returns a complete state or nullopt, so a half-readable record is not taken over in part. Both
// owner maps must be present as objects, though they may be empty.
std::optional<AccountService::FavoritesOwnerState> AccountService::FavoritesOwnerState::decode(const QByteArray &bytes)
{
    const JsonDocument document = JsonDocument::parse(bytes);
    const JsonValue root = document.root();
    if (!root.isObject())
        return std::nullopt;
    FavoritesOwnerState state;
    const JsonValue aliases = root["ownerIDsByAliasID"];
    if (!aliases.isObject())
        return std::nullopt;
    for (const auto [key, value] : aliases.members()) {
        const std::optional<QString> owner = value.string();
        if (!owner)
            return std::nullopt;
        state.ownerIDsByAliasID.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), *owner);
    }
    const JsonValue owners = root["accountIDsByOwnerID"];
    if (!owners.isObject())
        return std::nullopt;
    for (const auto [key, value] : owners.members()) {
        const std::optional<QStringList> ids = ownerRecordStrings(value);
        if (!ids)
            return std::nullopt;
        state.accountIDsByOwnerID.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), *ids);
    }
    // This list and the pending finalizations may be absent or null, and then stay empty. If
    // present with the wrong type, they reject the record.
    const JsonValue emails = root["emailAliasIDs"];
    if (emails.exists() && !emails.isNull()) {
        const std::optional<QStringList> ids = ownerRecordStrings(emails);
        if (!ids)
            return std::nullopt;
        state.emailAliasIDs = *ids;
    }
    const JsonValue pending = root["pendingFinalizations"];
    if (pending.exists() && !pending.isNull()) {
        if (!pending.isArray())
            return std::nullopt;
        for (const JsonValue entry : pending.elements()) {
            const std::optional<QString> source = entry["sourceOwnerID"].string();
            const std::optional<QString> target = entry["targetOwnerID"].string();
            const std::optional<QStringList> ids = ownerRecordStrings(entry["accountIDs"]);
            // A single incomplete finalization rejects the record too, instead of being dropped
            // unnoticed.
            if (!source || !target || !ids)
                return std::nullopt;
            state.pendingFinalizations.append({*source, *target, *ids});
        }
    }
    return state;
}

// Writes the in-memory owner maps to both copies. True means saved, or that there are no defaults
// to keep a record in; false means the defaults were left untouched.
bool AccountService::persistFavoritesOwnerIdentity()
{
    if (!m_favoritesOwnerDefaults)
        return true;
    FavoritesOwnerState state;
    state.ownerIDsByAliasID = m_favoritesOwnerIDByAliasID;
    // The sets become lists in arbitrary order here; encoded() sorts them.
    for (auto it = m_favoritesAccountIDsByOwnerID.constBegin(); it != m_favoritesAccountIDsByOwnerID.constEnd(); ++it)
        state.accountIDsByOwnerID.insert(it.key(), QStringList(it.value().cbegin(), it.value().cend()));
    state.emailAliasIDs = QStringList(m_favoritesEmailAliasIDs.cbegin(), m_favoritesEmailAliasIDs.cend());
    state.pendingFinalizations = m_pendingFavoritesOwnerFinalizations;
    const QByteArray bytes = state.encoded();
    if (bytes.isEmpty())
        return false;
    // The backup must succeed before the defaults change. Start-up prefers the backup, so a newer
    // record held only in the defaults would lose to the older file and be overwritten by it.
    if (!m_n.favorites->saveOwnerStateBackup(bytes))
        return false;
    m_favoritesOwnerDefaults->setValue(ownerStateKey, bytes);
    return true;
}

// Loads the record into memory at start-up. If neither copy decodes, the members and both copies
// stay as they were.
void AccountService::restoreFavoritesOwnerIdentity()
{
    if (!m_favoritesOwnerDefaults)
        return;
    const std::optional<QByteArray> backup = m_n.favorites->loadOwnerStateBackup();
    const QVariant stored = m_favoritesOwnerDefaults->value(ownerStateKey);
    std::optional<QByteArray> defaultsCopy;
    // A stored value of any other type counts as no copy, instead of being converted to bytes.
    if (stored.typeId() == QMetaType::QByteArray)
        defaultsCopy = stored.toByteArray();

    std::optional<QByteArray> chosen;
    std::optional<FavoritesOwnerState> state;
    // The first copy that decodes wins and the two are not merged. With an unreadable backup and a
    // good defaults copy, the first pass leaves state empty and the second one fills it.
    for (const std::optional<QByteArray> &candidate : {backup, defaultsCopy}) {
        if (!candidate)
            continue;
        state = FavoritesOwnerState::decode(*candidate);
        if (state) {
            chosen = candidate;
            break;
        }
    }
    if (!state)
        return;

    m_favoritesOwnerIDByAliasID = state->ownerIDsByAliasID;
    m_favoritesAccountIDsByOwnerID.clear();
    for (auto it = state->accountIDsByOwnerID.constBegin(); it != state->accountIDsByOwnerID.constEnd(); ++it)
        m_favoritesAccountIDsByOwnerID.insert(it.key(), QSet<QString>(it.value().cbegin(), it.value().cend()));
    m_favoritesEmailAliasIDs = QSet<QString>(state->emailAliasIDs.cbegin(), state->emailAliasIDs.cend());
    m_pendingFavoritesOwnerFinalizations.clear();
    for (const FavoritesOwnerFinalization &entry : std::as_const(state->pendingFinalizations)) {
        // Drops repeated entries, so the same finalization isn't queued twice. The first
        // occurrence keeps its place.
        if (!m_pendingFavoritesOwnerFinalizations.contains(entry))
            m_pendingFavoritesOwnerFinalizations.append(entry);
    }
    // Writes the winning bytes as they were read to both places, so a copy that was missing,
    // damaged or different is replaced by the one now in memory.
    m_n.favorites->saveOwnerStateBackup(*chosen);
    m_favoritesOwnerDefaults->setValue(ownerStateKey, *chosen);
}

} // namespace tamro
