/*
 * One shelf's cards are served to the views, and apply() decides how much the views must redo when
 * the cards are set again. Differing keys, chart flag or direction reset the model; otherwise only
 * rows with changed content are announced. Like status is not stored but asked of the account
 * whenever a view reads the role, so the account's signals merely mark rows to be read again. A
 * generation number, raised when the songs or their positions change, lets an outdated like update
 * be recognised and dropped.
 */
#include "ShelfModel.h"

#include "FeedItemPresentation.h"
#include "platform/localization/FollowLanguage.h"
#include "FeedPorts.h"

#include <QTimer>

namespace tamro {

namespace P = FeedItemPresentation;

namespace {

QList<QPair<QString, double>> keysOf(const QList<HomeSectionItem> &items)
{
    QList<QPair<QString, double>> keys;
    keys.reserve(items.size());
    // Order counts, so two swapped cards give different keys. The width is included because a card
    // that keeps its id but changes width also needs a rebuild.
    for (const HomeSectionItem &item : items)
        keys.append({item.id(), P::cellWidth(item)});
    return keys;
}

// The songs under like observation: index and id, so a reordering counts.
QStringList songKeysOf(const QList<HomeSectionItem> &items)
{
    QStringList keys;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // For song a, a card b that is no song, and song c, the keys are 0:a and 2:c. Moving b to
        // the front gives 1:a and 2:c, which counts as a change although the songs kept their
        // order.
        if (items[i].asSong())
            keys.append(QString::number(i) + QLatin1Char(':') + items[i].id());
    }
    return keys;
}

} // namespace

ShelfModel::ShelfModel(QObject *parent)
    : QAbstractListModel(parent)
{
    followLanguageInCells(this);
}

int ShelfModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ShelfModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const HomeSectionItem &item = m_items[index.row()];
    // Ranks start at 1, so row 0 of a chart is number 1. Other shelves have no rank: the label
    // gets none and RankRole answers 0.
    const std::optional<int> rank = m_isChart ? std::optional(index.row() + 1) : std::nullopt;
    switch (role) {
    case ItemIdRole: return item.id();
    case KindRole: return int(item.kind());
    case TitleRole: return item.title();
    case SubtitleRole: return P::displaySubtitle(item);
    case AccessibleLabelRole: return P::accessibilityLabel(item, rank);
    case RankRole: return rank.value_or(0);
    case ExplicitRole: return P::isExplicit(item);
    case CellWidthRole: return P::cellWidth(item);
    case VideoSongRole: return item.isVideoSong();
    case CandidatesRole: {
        QVariantList urls;
        for (const QUrl &url : P::thumbnailCandidates(item))
            urls.append(url);
        return urls;
    }
    case GradientFromRole: return P::placeholderGradient(item).from;
    case GradientToRole: return P::placeholderGradient(item).to;
    case SymbolRole: return P::placeholderSymbol(item);
    case PlayActionRole: return m_offersPlayActions && P::hasPlaylistPlayAction(item);
    case LikedRole: {
        const Song *song = item.asSong();
        return song && m_account && m_account->isLiked(*song);
    }
    // Reads the stored permission, which permissionChanged() keeps up to date and compares against
    // to see whether rows must be announced.
    case LikeAllowedRole: return item.asSong() && m_allowsLikes;
    default: return {};
    }
}

QHash<int, QByteArray> ShelfModel::roleNames() const
{
    return {{ItemIdRole, "itemId"},
            {KindRole, "kind"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {AccessibleLabelRole, "accessibleLabel"},
            {RankRole, "rank"},
            {ExplicitRole, "isExplicit"},
            {CellWidthRole, "cellWidth"},
            {VideoSongRole, "isVideoSong"},
            {CandidatesRole, "candidates"},
            {GradientFromRole, "gradientFrom"},
            {GradientToRole, "gradientTo"},
            {SymbolRole, "symbol"},
            {PlayActionRole, "hasPlayAction"},
            {LikedRole, "isLiked"},
            {LikeAllowedRole, "allowsLike"}};
}

void ShelfModel::apply(const QList<HomeSectionItem> &items, bool isChart, bool rightToLeft)
{
    const QList<QPair<QString, double>> keys = keysOf(items);
    const QStringList songKeys = songKeysOf(items);
    // Tested apart from the reset below: a new width or direction rebuilds the rows but leaves the
    // songs in place, so a like update already posted still fits.
    if (songKeys != m_songKeys) {
        m_songKeys = songKeys;
        ++m_generation;
    }
    if (keys != m_keys || isChart != m_isChart || rightToLeft != m_rightToLeft) {
        // Worked out before m_items is replaced, but signalled only after the reset has ended,
        // when count() already gives the new number.
        const bool countChanges = items.size() != m_items.size();
        beginResetModel();
        m_items = items;
        m_keys = keys;
        m_isChart = isChart;
        m_rightToLeft = rightToLeft;
        ++m_rebuilds;
        endResetModel();
        if (countChanges)
            emit countChanged();
        emit rebuilt();
        return;
    }
    // Same cards in the same places: only the rows whose content changed.
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Equal keys mean equal length, so the index is valid in both lists. The comparison must
        // precede the assignment, which happens even for equal cards so that anything the
        // comparison leaves out is taken over too.
        const bool same = m_items[i].hasSameCardContent(items[i]);
        m_items[i] = items[i];
        if (!same)
            emit dataChanged(index(int(i)), index(int(i)));
    }
}

void ShelfModel::setAccount(FeedAccountPort *account)
{
    // Setting the same account again would otherwise connect its signals a second time.
    if (m_account == account)
        return;
    // Without this the previous account's signals would go on reaching this shelf.
    if (m_account)
        disconnect(m_account, nullptr, this, nullptr);
    m_account = account;
    if (account) {
        connect(account, &FeedAccountPort::changed, this, &ShelfModel::permissionChanged);
        connect(account, &FeedAccountPort::likesChanged, this, &ShelfModel::likesChanged);
    }
    // The new account may allow something else than the old one, and with null the permission
    // drops to false.
    permissionChanged();
}

bool ShelfModel::allowsLikes() const
{
    return m_account && m_account->allowsPersonalActions();
}

void ShelfModel::permissionChanged()
{
    const bool allows = allowsLikes();
    if (allows == m_allowsLikes)
        return;
    m_allowsLikes = allows;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // Other cards answer false for this role before and after, so they need no update.
        if (m_items[i].asSong())
            emit dataChanged(index(int(i)), index(int(i)), {LikeAllowedRole});
    }
}

void ShelfModel::likesChanged(const QStringList &videoIds)
{
    // Captured when the signal arrives and compared when the posted call runs. If it was 4 and
    // apply() has since brought other songs and raised it to 5, the call returns without
    // announcing anything. Passing this as the timer's context also drops the call if the shelf is
    // destroyed first.
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, videoIds, generation] { refreshLikes(videoIds, generation); });
}

void ShelfModel::refreshLikes(const QStringList &videoIds, quint64 generation)
{
    if (generation != m_generation)
        return;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const Song *song = m_items[i].asSong();
        // The loop goes on after a match, because the same video can stand in several rows.
        if (song && videoIds.contains(song->videoId))
            emit dataChanged(index(int(i)), index(int(i)), {LikedRole});
    }
}

} // namespace tamro
