#pragma once

// A show's full episode list: seeded with what its show page held, then one
// further page at a time while the loading row at its end is on screen, each
// keeping only episodes not yet listed. The row shows whenever a token is
// left, also under an empty list, so an opened list can always load.

#include "PageModels.h"
#include "PodcastShowController.h"
#include "async/KeyedTask.h"
#include "models/NavigationDestination.h"
#include "models/PageTokens.h"
#include "widgets/NextPageFailure.h"

#include <QtQml/qqmlregistration.h>

namespace tamro {

class AllEpisodesController final : public PageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(QString artworkUrl READ artworkUrl CONSTANT)
    Q_PROPERTY(tamro::PodcastEpisodesModel *episodes READ episodesModel CONSTANT)
    Q_PROPERTY(bool showsLoadingRow READ showsLoadingRow NOTIFY continuationTokenChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged)
    Q_PROPERTY(tamro::NextPageFailure *nextPageFailure READ nextPageFailure CONSTANT)
    Q_PROPERTY(tamro::PlayerBarModel *playerBar READ playerBar NOTIFY playerBarChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY playerBarChanged)

public:
    AllEpisodesController(AllEpisodesDestination destination, PodcastPageServices services,
                          QObject *parent = nullptr);

    const PodcastShow &show() const { return m_show; }
    QString artworkUrl() const { return m_show.thumbnailURL ? m_show.thumbnailURL->toString() : QString(); }
    const QList<PodcastEpisode> &episodes() const { return m_episodes; }
    const std::optional<QString> &continuationToken() const { return m_token; }
    PodcastEpisodesModel *episodesModel() const { return m_rows; }
    bool showsLoadingRow() const { return m_token.has_value(); }
    bool isLoadingMore() const { return m_isLoadingMore; }
    NextPageFailure *nextPageFailure() const { return m_nextPageFailure; }
    PlayerBarModel *playerBar() const { return m_chrome.playerBar(); }
    QObject *audioOutputs() const { return m_chrome.audioOutputs(); }

    void setNavigationPath(NavigationPath *path) override { m_chrome.setNavigationPath(path); }
    void setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs);

    // The next page for the current token; returns at once while one loads
    // or when none is left. A failure keeps the list and the token, and says
    // so at the list's end.
    Task<void> loadMoreEpisodes();

    // The episodes of `received` whose ids are neither in `listed` nor
    // earlier in `received`, in order.
    static QList<PodcastEpisode> unlisted(const QList<PodcastEpisode> &listed, const QList<PodcastEpisode> &received);

    // The loading row came on screen or left it: its task, keyed to the
    // token, starts or is cancelled.
    Q_INVOKABLE void setLoadingRowShown(bool shown);
    Q_INVOKABLE void playEpisode(int index);
    Q_INVOKABLE QObject *itemMenu(int row);

signals:
    void continuationTokenChanged();
    void isLoadingMoreChanged();
    void playerBarChanged();

private:
    // Restarts the row's task for a new token while the row shows.
    void syncLoadingRow();
    void setIsLoadingMore(bool value);

    PodcastShow m_show;
    PodcastPageServices m_s;
    PodcastEpisodesModel *m_rows;
    QList<PodcastEpisode> m_episodes;
    std::optional<QString> m_token;
    PageTokens m_pageTokens{QStringLiteral("podcast episodes")};
    bool m_isLoadingMore = false;
    bool m_rowShown = false;
    KeyedTask<QString> m_rowTask;
    NextPageFailure *m_nextPageFailure;
    PageChrome m_chrome;
};

} // namespace tamro
