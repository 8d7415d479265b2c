/*
 * Keeps the like state one row shows and turns a click into a rating. The shown state is written
 * in refresh() alone, which the constructor, setSong() and the store's signals lead to. click()
 * does not touch that state: the new rating comes back through the store's generation signal.
 */
#include "LikeButtonModel.h"

#include "menus/ItemMenuEnvironment.h"
#include "platform/localization/FollowLanguage.h"
#include "platform/diagnostics/HapticService.h"
#include "services/actions/SongActionsHelper.h"
#include "services/likes/SongLikeStatusManager.h"

#include <QCoreApplication>
#include <QThread>

namespace tamro {

LikeButtonModel::LikeButtonModel(Song song, SongLikeStatusManager *likes, QObject *parent)
    : QObject(parent), m_song(std::move(song)), m_likes(likes)
{
    followLanguage(this, &LikeButtonModel::likedChanged);
    if (likes) {
        // A rating from anywhere bumps the cache generation; a scope switch
        // changes which cache answers.
        connect(likes, &SongLikeStatusManager::cacheGenerationChanged, this, &LikeButtonModel::refresh);
        connect(likes, &SongLikeStatusManager::activeAccountIDChanged, this, &LikeButtonModel::refresh);
        // destroyed() is emitted from inside the store's destructor. Queued, refresh() runs from
        // the event loop after that, when m_likes is null and the song's own status answers.
        connect(likes, &QObject::destroyed, this, &LikeButtonModel::refresh, Qt::QueuedConnection);
    }
    refresh();
}

LikeButtonModel *LikeButtonModel::create(const Song &song, ItemMenuEnvironment *menus, bool allowsActions,
                                         QObject *parent)
{
    SongLikeStatusManager *likes = menus ? menus->likeStatusManager() : nullptr;
    if (!likes)
        return nullptr;
    auto *model = new LikeButtonModel(song, likes, parent);
    model->setAllowsActions(allowsActions);
    return model;
}

void LikeButtonModel::setSong(Song song)
{
    m_song = std::move(song);
    // Listeners called directly still read the former song's liked state here; refresh() updates
    // it next.
    emit songChanged();
    refresh();
}

void LikeButtonModel::setRowHovered(bool hovered)
{
    if (m_rowHovered == hovered)
        return;
    // Opacity depends on hover and like together: on a liked row it is 1 before and after, so only
    // the hover signal goes out.
    const qreal before = opacity();
    m_rowHovered = hovered;
    emit isRowHoveredChanged();
    if (opacity() != before)
        emit opacityChanged();
}

void LikeButtonModel::setAllowsActions(bool allows)
{
    if (m_allowsActions == allows)
        return;
    m_allowsActions = allows;
    emit allowsActionsChanged();
}

void LikeButtonModel::setNestedInButton(bool nested)
{
    if (m_nestedInButton == nested)
        return;
    m_nestedInButton = nested;
    emit isNestedInButtonChanged();
}

QString LikeButtonModel::symbolName() const
{
    return m_liked ? QStringLiteral("hand.thumbsup.fill") : QStringLiteral("hand.thumbsup");
}

QString LikeButtonModel::actionName() const
{
    return m_liked ? tr("Unlike") : tr("Like");
}

void LikeButtonModel::click()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!m_allowsActions || !m_likes)
        return;
    HapticService::perform(HapticService::FeedbackType::success);
    // What the icon announced, not a fresh read. The helper reads the
    // store's active account now and rates in a task of its own.
    if (m_liked)
        SongActionsHelper::unlikeSong(m_song, *m_likes);
    else
        SongActionsHelper::likeSong(m_song, *m_likes);
}

void LikeButtonModel::refresh()
{
    const bool liked = m_likes ? m_likes->isLiked(m_song) : m_song.likeStatus == LikeStatus::like;
    // One rating makes every model on this store ask again; those whose answer is unchanged stop
    // here without a repaint.
    if (liked == m_liked)
        return;
    const qreal before = opacity();
    m_liked = liked;
    emit likedChanged();
    if (opacity() != before)
        emit opacityChanged();
}

} // namespace tamro
