#pragma once

// The Library page: the account's library (a LibraryViewModel it owns) as
// one grid of cards narrowed by a filter chip. The grid's list is rebuilt
// once per applied library snapshot and per filter change. While the page
// shows, it loads from idle and reloads a library marked for reload whenever
// the page's root is on screen (after a pop, or when the mark comes).

#include "LibraryFilter.h"
#include "LibraryItems.h"

#include "PageModels.h"
#include "async/KeyedTask.h"
#include "feed/PageChrome.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class ContextMenuModel;
class ItemMenuEnvironment;
class LibraryMutationBroadcaster;
class LibraryViewModel;
class NetworkMonitor;
class YTMusicClientProtocol;

struct LibraryPageServices
{
    YTMusicClientProtocol *client = nullptr;
    // Where the library registers for the write pipelines; none in tests.
    LibraryMutationBroadcaster *broadcaster = nullptr;
    NetworkMonitor *network = nullptr;
    // The card menus' environment; no menus without one.
    ItemMenuEnvironment *menus = nullptr;
};

class LibraryPageViewModel final : public LibraryPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(int selectedFilter READ selectedFilterValue WRITE setSelectedFilterValue NOTIFY selectedFilterChanged)
    // [{ value, name }] per chip, in order.
    Q_PROPERTY(QVariantList filters READ filters NOTIFY textsChanged)
    Q_PROPERTY(tamro::LibraryItemsModel *items READ items CONSTANT)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY selectedFilterChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY selectedFilterChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY selectedFilterChanged)
    Q_PROPERTY(tamro::PlayerBarModel *playerBar READ playerBar NOTIFY playerBarChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY playerBarChanged)

public:
    // Card and grid geometry.
    static constexpr int itemSize = 160;
    static constexpr int itemSpacing = 18;
    static constexpr int cardHeight = 222;
    static constexpr int maxColumnWidth = 200;

    // Needs a client.
    LibraryPageViewModel(LibraryPageServices services, QObject *parent = nullptr);
    ~LibraryPageViewModel() override;

    LibraryViewModel &library() const { return *m_library; }

    // The window's calls.
    Task<void> refresh() override;
    void activateAccountScope(std::optional<QString> scope, bool isPrimary) override;
    bool isIdle() const override;
    Task<void> load() override;
    void setNavigationPath(NavigationPath *path) override;
    void setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs);

    int loadingStateValue() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorRetryable() const;
    bool isConnected() const;
    LibraryFilter::Value selectedFilter() const { return m_filter; }
    void setSelectedFilter(LibraryFilter::Value filter);
    int selectedFilterValue() const { return int(m_filter); }
    void setSelectedFilterValue(int filter);
    QVariantList filters() const;
    LibraryItemsModel *items() const { return m_items; }
    QString emptySymbol() const { return LibraryFilter::emptySymbol(m_filter); }
    QString emptyTitle() const { return LibraryFilter::emptyTitle(m_filter); }
    QString emptyMessage() const { return LibraryFilter::emptyMessage(m_filter); }
    PlayerBarModel *playerBar() const { return m_chrome.playerBar(); }
    QObject *audioOutputs() const { return m_chrome.audioOutputs(); }
    NavigationPath *navigationPath() const { return m_chrome.path(); }

    // Grid geometry for a width: columns, and each column's width.
    static int columnCount(qreal width);
    static qreal columnWidth(qreal width);
    Q_INVOKABLE int columnsFor(qreal width) const { return columnCount(width); }
    Q_INVOKABLE qreal columnWidthFor(qreal width) const { return columnWidth(width); }

    // The page's requests.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // F5 and the retry buttons.
    Q_INVOKABLE void requestRefresh();
    // A card click: its page onto the stack.
    Q_INVOKABLE void activate(int row);
    // The card's menu, disposed of by the view that shows it; null for the
    // uploads card and without a menu environment.
    Q_INVOKABLE QObject *itemMenu(int row);

signals:
    // Its texts in a new language.
    void textsChanged();
    void loadingStateChanged();
    void isConnectedChanged();
    void selectedFilterChanged();
    void playerBarChanged();

private:
    void rebuildItems();
    void updateActivationTask();

    LibraryPageServices m_s;
    LibraryViewModel *m_library = nullptr;
    LibraryItemsModel *m_items = nullptr;
    PageChrome m_chrome;
    LibraryFilter::Value m_filter = LibraryFilter::All;
    bool m_shown = false;
    TaskHandle<void> m_appearTask;
    KeyedTask<QString> m_activationTask;
    QList<TaskHandle<void>> m_tasks;
};

} // namespace tamro
