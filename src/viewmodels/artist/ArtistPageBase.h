#pragma once

// What the four artist pages share: the stack they push onto, their player
// bar, and the appearance task that loads the page while it is shown. The
// task is the page's own: hiding or closing the page cancels it, and with
// it the client call it awaits.

#include "NavigationPath.h"
#include "PageModels.h"
#include "async/KeyedTask.h"
#include "feed/FeedPorts.h"
#include "models/LoadingState.h"
#include "models/Song.h"
#include "playerbar/PlayerBarModel.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class ItemMenuEnvironment;
class YTMusicClientProtocol;
struct MenuContext;

class ArtistPageBase : public PageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page factory")
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    // Null without a player; the page then shows no bar.
    Q_PROPERTY(tamro::PlayerBarModel *playerBar READ playerBar NOTIFY playerBarChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY playerBarChanged)

public:
    using PageModel::PageModel;
    ~ArtistPageBase() override;

    void setNavigationPath(NavigationPath *path) override { m_path = path; }
    NavigationPath *navigationPath() const { return m_path; }
    // Takes `bar` (made for this page).
    void setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs);
    PlayerBarModel *playerBar() const { return m_playerBar; }
    QObject *audioOutputs() const { return m_audioOutputs; }
    // What the rows' and cards' menus read and call; none: no item menus.
    void setItemMenus(ItemMenuEnvironment *menus) { m_menus = menus; }
    ItemMenuEnvironment *itemMenus() const { return m_menus; }

    virtual const LoadingState &pageLoadingState() const = 0;
    int loadingStateValue() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorRetryable() const;

    // The page came on screen (true) or left it: shown from idle it loads
    // in the appearance task; leaving cancels that task.
    Q_INVOKABLE void setShown(bool shown);
    bool isShown() const { return m_appearance.key().has_value(); }
    // The appearance task, while one runs (tests await it).
    TaskHandle<void> appearanceTask() const { return m_appearance.handle(); }

signals:
    void loadingStateChanged();
    void playerBarChanged();

protected:
    // The load the appearance task awaits.
    virtual Task<void> loadForAppearance() = 0;
    void open(const NavigationDestination &value);
    // Spawns a task that runs on after the page goes.
    static void detach(Task<void> task);
    // The menus' context: without `navigate`, values go onto this page's
    // stack.
    MenuContext menuContext(YTMusicClientProtocol *client) const;
    // A song row's like control, owned by QML; null without a like store.
    QObject *likeControl(const Song &song) const;

private:
    QPointer<NavigationPath> m_path;
    PlayerBarModel *m_playerBar = nullptr;
    QPointer<QObject> m_audioOutputs;
    ItemMenuEnvironment *m_menus = nullptr;
    KeyedTask<int> m_appearance;
};

// The rows of a song list as the artist pages' QML reads them.
QVariantList artistSongRows(const QList<Song> &songs);

} // namespace tamro
