/*
 * Gives the artist pages their shared behaviour: loading while shown, error texts, navigation, the
 * player bar and the context for menus. setShown drives the load through one appearance task, and
 * the subclass supplies both the state it checks and the coroutine it awaits. The texts are
 * derived from that same state on each read, so nothing here caches it.
 */
#include "ArtistPageBase.h"
#include "ItemMenuBuilder.h"
#include "ItemMenuEnvironment.h"
#include "likes/LikeButtonModel.h"
#include "feed/PageChrome.h"

namespace tamro {

ArtistPageBase::~ArtistPageBase()
{
    // Stops the appearance task while the page is being torn down, so its load does not run on for
    // a page that is gone.
    m_appearance.cancel();
}

void ArtistPageBase::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs)
{
    // The bar belongs to this page, so a replaced one is disposed of here. Passing the same bar
    // again must not delete it, and deleteLater leaves QML time to let go of the old one.
    if (m_playerBar && m_playerBar != bar)
        m_playerBar->deleteLater();
    m_playerBar = bar;
    m_audioOutputs = audioOutputs;
    if (bar)
        bar->setParent(this);
    emit playerBarChanged();
}

int ArtistPageBase::loadingStateValue() const
{
    return pageLoadStateValue(pageLoadingState());
}

QString ArtistPageBase::errorTitle() const
{
    return PageChrome::errorTitle(pageLoadingState());
}

QString ArtistPageBase::errorMessage() const
{
    return PageChrome::errorMessage(pageLoadingState());
}

bool ArtistPageBase::errorRetryable() const
{
    return PageChrome::errorRetryable(pageLoadingState());
}

void ArtistPageBase::setShown(bool shown)
{
    if (!shown) {
        m_appearance.cancel();
        return;
    }
    // One appearance, one task; it loads only from idle.
    m_appearance.start(0, [self = QPointer<ArtistPageBase>(this)](int) -> Task<void> {
        // The state is read when the task runs, not when it is started. A page that is loaded or
        // in error is left alone; a load that was cancelled back to idle starts again.
        if (self && self->pageLoadingState().kind() == LoadingState::Case::idle)
            co_await self->loadForAppearance();
    });
}

void ArtistPageBase::open(const NavigationDestination &value)
{
    // The path is not owned and may be gone; the value is then dropped.
    if (m_path)
        m_path->push(value);
}

void ArtistPageBase::detach(Task<void> task)
{
    spawn(std::move(task));
}

QObject *ArtistPageBase::likeControl(const Song &song) const
{
    // Actions only signed in and not a guest; the control shows either way.
    return LikeButtonModel::create(song, m_menus, m_menus && m_menus->isSignedIn());
}

MenuContext ArtistPageBase::menuContext(YTMusicClientProtocol *client) const
{
    MenuContext context;
    context.environment = m_menus;
    context.client = client;
    context.path = m_path;
    return context;
}

QVariantList artistSongRows(const QList<Song> &songs)
{
    QVariantList rows;
    for (const Song &song : songs) {
        // Every map carries all seven keys, with an empty string, an empty URL or false for what a
        // song lacks, so QML never meets an undefined value. Row n is song n, so a clicked index
        // can be used on the list directly.
        rows.append(QVariantMap{
            {QStringLiteral("title"), song.title},
            {QStringLiteral("artists"), song.artistsDisplay()},
            {QStringLiteral("album"), song.album ? song.album->title : QString()},
            {QStringLiteral("duration"), song.durationDisplay()},
            {QStringLiteral("videoId"), song.videoId},
            {QStringLiteral("thumbnailUrl"), song.thumbnailURL.value_or(QUrl())},
            {QStringLiteral("isExplicit"), song.isExplicit.value_or(false)},
        });
    }
    return rows;
}

} // namespace tamro
