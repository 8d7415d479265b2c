#pragma once

// The page view models of the top songs, discography and episodes pages:
// rows to show, the page title, and what a click does.

#include "ArtistListViewModels.h"
#include "ArtistPageBase.h"
#include "ArtistPorts.h"

#include <QVariantList>

namespace tamro {

class TopSongsPageViewModel : public ArtistPageBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    // {title, artists, album, duration, videoId, thumbnailUrl, isExplicit}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    TopSongsPageViewModel(TopSongsDestination destination, YTMusicClientProtocol *client,
                          ArtistPlaybackPort *playback, QObject *parent = nullptr);
    TopSongsViewModel *viewModel() const { return m_model; }
    const LoadingState &pageLoadingState() const override { return m_model->loadingState(); }
    QString title() const { return m_model->destination().title; }
    QVariantList rows() const;
    // The whole list as the queue, from that row.
    Q_INVOKABLE void playSong(int index);
    // The row's song menu; null without item menus.
    Q_INVOKABLE QObject *itemMenu(int index);
    // The row's like control; null without a like store.
    Q_INVOKABLE QObject *songLike(int index) const;

signals:
    void rowsChanged();

protected:
    Task<void> loadForAppearance() override { return m_model->load(); }

private:
    TopSongsViewModel *m_model;
    ArtistPlaybackPort *m_playback;
};

class ArtistDiscographyPageViewModel : public ArtistPageBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    // {title, subtitle, imageUrl}
    Q_PROPERTY(QVariantList albums READ albumRows NOTIFY albumsChanged)

public:
    ArtistDiscographyPageViewModel(ArtistSeeAllDestination destination, YTMusicClientProtocol *client,
                                   QObject *parent = nullptr);
    ArtistDiscographyViewModel *viewModel() const { return m_model; }
    const LoadingState &pageLoadingState() const override { return m_model->loadingState(); }
    QString title() const { return m_model->destination().sectionTitle; }
    QVariantList albumRows() const;
    Q_INVOKABLE void retry();
    // Opens the album's page.
    Q_INVOKABLE void activate(int index);
    // The card's album menu; null without item menus.
    Q_INVOKABLE QObject *itemMenu(int index);
    // Columns of at least 160 with 16 between them in `width`, never fewer
    // than one.
    Q_INVOKABLE int columnCount(double width) const;

signals:
    void albumsChanged();

protected:
    Task<void> loadForAppearance() override { return m_model->load(); }

private:
    ArtistDiscographyViewModel *m_model;
};

class ArtistEpisodesListPageViewModel : public ArtistPageBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    // {title, subtitle, description, imageUrl, isLive}
    Q_PROPERTY(QVariantList episodes READ episodeRows NOTIFY episodesChanged)

public:
    ArtistEpisodesListPageViewModel(ArtistSeeAllDestination destination, YTMusicClientProtocol *client,
                                    ArtistPlaybackPort *playback, QObject *parent = nullptr);
    ArtistEpisodesListViewModel *viewModel() const { return m_model; }
    const LoadingState &pageLoadingState() const override { return m_model->loadingState(); }
    QString title() const { return m_model->destination().sectionTitle; }
    QVariantList episodeRows() const;
    Q_INVOKABLE void retry();
    Q_INVOKABLE void playEpisode(int index);

signals:
    void episodesChanged();

protected:
    Task<void> loadForAppearance() override { return m_model->load(); }

private:
    ArtistEpisodesListViewModel *m_model;
    ArtistPlaybackPort *m_playback;
};

} // namespace tamro
