#include "ArtistPageBase.h"

namespace tamro {

ArtistPageBase::~ArtistPageBase()
{
    m_appearance.cancel();
}

void ArtistPageBase::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs)
{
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
    switch (pageLoadingState().kind()) {
    case LoadingState::Case::idle: return PageLoadState::Idle;
    case LoadingState::Case::loading: return PageLoadState::Loading;
    case LoadingState::Case::loaded: return PageLoadState::Loaded;
    case LoadingState::Case::loadingMore: return PageLoadState::LoadingMore;
    case LoadingState::Case::error: return PageLoadState::Failed;
    }
    return PageLoadState::Idle;
}

QString ArtistPageBase::errorTitle() const
{
    const LoadingError *error = pageLoadingState().loadingError();
    return error ? error->title : QString();
}

QString ArtistPageBase::errorMessage() const
{
    const LoadingError *error = pageLoadingState().loadingError();
    return error ? error->message : QString();
}

bool ArtistPageBase::errorRetryable() const
{
    const LoadingError *error = pageLoadingState().loadingError();
    return error && error->isRetryable;
}

void ArtistPageBase::setShown(bool shown)
{
    if (!shown) {
        m_appearance.cancel();
        return;
    }
    // One appearance, one task; it loads only from idle.
    m_appearance.start(0, [self = QPointer<ArtistPageBase>(this)](int) -> Task<void> {
        if (self && self->pageLoadingState().kind() == LoadingState::Case::idle)
            co_await self->loadForAppearance();
    });
}

void ArtistPageBase::open(const NavigationDestination &value)
{
    if (m_path)
        m_path->push(value);
}

void ArtistPageBase::detach(Task<void> task)
{
    spawn(std::move(task));
}

QVariantList artistSongRows(const QList<Song> &songs)
{
    QVariantList rows;
    for (const Song &song : songs) {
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
