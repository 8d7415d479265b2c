#pragma once

// One podcast show's page: the show it was opened with, the first page of
// its episodes (five shown), Play Latest, Show All and the library toggle.
// The load runs while the page is on screen: leaving it cancels the load
// and the page loads again when it comes back; a failed load offers a
// retry. A subscription change that ends after the load began wins over
// the loaded subscription state.

#include "PageModels.h"
#include "PodcastEpisodesModel.h"
#include "feed/FeedPorts.h"
#include "feed/PageChrome.h"
#include "models/LoadingState.h"
#include "models/Podcast.h"

#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class YTMusicClientProtocol;

// What the show page and the All Episodes page are built over. Any member
// may be empty: no client loads nothing, no account offers no toggle.
struct PodcastPageServices
{
    YTMusicClientProtocol *client = nullptr;
    // Signed in and not a guest: the library toggle is offered.
    FeedAccountPort *account = nullptr;
    // Adds the show to the library (true) or removes it; throws what the
    // library's write pipeline throws. Not a capturing coroutine: its task
    // may outlive the page that holds the function.
    std::function<Task<void>(PodcastShow, bool)> setSubscribed;
    PodcastEpisodeActions episodes;
};

class PodcastShowController final : public PageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString author READ author CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString artworkUrl READ artworkUrl CONSTANT)
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(tamro::PodcastEpisodesModel *episodes READ episodesModel CONSTANT)
    Q_PROPERTY(bool hasEpisodes READ hasEpisodes NOTIFY episodesChanged)
    Q_PROPERTY(bool showsShowAll READ showsShowAll NOTIFY episodesChanged)
    Q_PROPERTY(bool showsLibraryToggle READ showsLibraryToggle NOTIFY accountChanged)
    Q_PROPERTY(bool isSubscribed READ isSubscribed NOTIFY subscriptionChanged)
    Q_PROPERTY(bool isSubscribing READ isSubscribing NOTIFY subscriptionChanged)
    Q_PROPERTY(QString subscriptionError READ subscriptionErrorText NOTIFY subscriptionErrorChanged)
    Q_PROPERTY(bool hasSubscriptionError READ hasSubscriptionError NOTIFY subscriptionErrorChanged)
    Q_PROPERTY(tamro::PlayerBarModel *playerBar READ playerBar NOTIFY playerBarChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY playerBarChanged)

public:
    // The rows shown here and the threshold of Show All.
    static constexpr int previewEpisodeCount = 5;

    PodcastShowController(PodcastShow show, PodcastPageServices services, QObject *parent = nullptr);
    ~PodcastShowController() override;

    const PodcastShow &show() const { return m_show; }
    QString title() const { return m_show.title; }
    QString author() const { return m_show.author.value_or(QString()); }
    QString description() const { return m_show.description.value_or(QString()); }
    QString artworkUrl() const;
    const LoadingState &loadingState() const { return m_loadingState; }
    int loadingStateValue() const { return pageLoadStateValue(m_loadingState); }
    QString errorTitle() const { return PageChrome::errorTitle(m_loadingState); }
    QString errorMessage() const { return PageChrome::errorMessage(m_loadingState); }
    bool errorRetryable() const { return PageChrome::errorRetryable(m_loadingState); }
    const QList<PodcastEpisode> &episodes() const { return m_episodes; }
    const std::optional<QString> &continuationToken() const { return m_continuationToken; }
    PodcastEpisodesModel *episodesModel() const { return m_rows; }
    bool hasEpisodes() const { return !m_episodes.isEmpty(); }
    bool showsShowAll() const { return m_episodes.size() > previewEpisodeCount || m_continuationToken.has_value(); }
    bool showsLibraryToggle() const;
    bool isSubscribed() const { return m_isSubscribed; }
    bool isSubscribing() const { return m_isSubscribing; }
    const std::optional<QString> &subscriptionError() const { return m_subscriptionError; }
    QString subscriptionErrorText() const { return m_subscriptionError.value_or(QString()); }
    bool hasSubscriptionError() const { return m_subscriptionError.has_value(); }
    PlayerBarModel *playerBar() const { return m_chrome.playerBar(); }
    QObject *audioOutputs() const { return m_chrome.audioOutputs(); }

    void setNavigationPath(NavigationPath *path) override { m_chrome.setNavigationPath(path); }
    void setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs);

    // Loads from `idle` only; a cancelled load returns there.
    Task<void> loadShow();
    // Subscribes or unsubscribes; ignored while a change runs.
    Task<void> toggleSubscription();

    // The page came on screen or left it: starts or cancels the load.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // After a failed load: loads again.
    Q_INVOKABLE void retry();
    // Runs on after the page goes: the write is the library's.
    Q_INVOKABLE void requestToggleSubscription();
    Q_INVOKABLE void dismissSubscriptionError();
    // All loaded episodes as the queue, from `index`.
    Q_INVOKABLE void playEpisode(int index);
    Q_INVOKABLE void playLatest() { playEpisode(0); }
    // Opens All Episodes with this page's episodes and token.
    Q_INVOKABLE void showAll();
    // The row's episode menu, owned by this page; null without menus.
    Q_INVOKABLE QObject *itemMenu(int row);
    // The artwork's menu: the show's favorites entry alone; null when the
    // favorites cannot be edited.
    Q_INVOKABLE QObject *artworkMenu();

signals:
    void loadingStateChanged();
    void episodesChanged();
    void accountChanged();
    void subscriptionChanged();
    void subscriptionErrorChanged();
    void playerBarChanged();

private:
    void setLoadingState(const LoadingState &state);
    void setIsSubscribed(bool value);
    void setIsSubscribing(bool value);

    PodcastShow m_show;
    PodcastPageServices m_s;
    PodcastEpisodesModel *m_rows;
    QList<PodcastEpisode> m_episodes;
    std::optional<QString> m_continuationToken;
    LoadingState m_loadingState = LoadingState::idle();
    bool m_isSubscribed = false;
    bool m_isSubscribing = false;
    // Completed subscription changes, so a load knows one ended after it began.
    quint64 m_subscriptionChanges = 0;
    std::optional<QString> m_subscriptionError;
    TaskHandle<void> m_load;
    PageChrome m_chrome;
};

} // namespace tamro
