#pragma once

// The video mode's root: which item's screen shows, the sign-in gate of the
// personal items, and the reactions that tie the navigation path to the
// video playback service (pop-in and skip requests) and to the home page's
// continue-watching rail. It holds no state of its own beyond its inputs.

#include "async/ChangeObserver.h"
#include "models/video/YouTubeItems.h"
#include "models/video/YouTubeNavigationItem.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamro {

class AuthServicePort;
class NavigationPath;
class PageEntry;
class YouTubePlayerService;
class YouTubeViewModelStore;

class YouTubeContentController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    // The selected item's raw value; empty when none.
    Q_PROPERTY(QString selection READ selectionRawValue NOTIFY selectionChanged)
    Q_PROPERTY(bool keepsBar READ keepsBar NOTIFY selectionChanged)
    Q_PROPERTY(tamro::NavigationPath *path READ path CONSTANT)
    // The item's root screen under the pushed pages, over the store's model
    // for it; a new one per item and when the store replaces its models.
    Q_PROPERTY(tamro::PageEntry *rootEntry READ rootEntry NOTIFY rootEntryChanged)
    Q_PROPERTY(bool signInRequired READ signInRequired NOTIFY gateChanged)
    Q_PROPERTY(QString signInTitle READ signInTitle NOTIFY gateChanged)
    Q_PROPERTY(QString signInMessage READ signInMessage NOTIFY gateChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY gateChanged)
    // The shared sign-in placeholder's model (its button signs in or leaves
    // guest mode); null where sign-in is unavailable.
    Q_PROPERTY(QObject *signInModel READ signInModel NOTIFY signInModelChanged)

public:
    struct Services
    {
        AuthServicePort *auth = nullptr;
        YouTubePlayerService *player = nullptr;
        // The store's navigation path.
        NavigationPath *path = nullptr;
        // The home model's continue-watching refresh, given the service's
        // watch activity generation.
        std::function<void(int generation)> refreshContinueWatching;
        // The root pages' models.
        YouTubeViewModelStore *store = nullptr;
        // Whether playback must use the data store without the sign-in
        // cookies (the Shorts page's playback); false when unset.
        std::function<bool()> usesCookieFreePlaybackDataStore;
        // Picks a sidebar item in the window, whose selection is this
        // controller's.
        std::function<void(YouTubeNavigationItem)> select;
    };

    explicit YouTubeContentController(Services services, QObject *parent = nullptr);
    const Services &services() const { return m_s; }

    std::optional<YouTubeNavigationItem> selection() const { return m_selection; }
    void setSelection(std::optional<YouTubeNavigationItem> item);
    QString selectionRawValue() const;
    bool keepsBar() const { return m_selection == YouTubeNavigationItem::shorts; }
    NavigationPath *path() const { return m_s.path; }
    PageEntry *rootEntry() const { return m_rootEntry; }

    // The gate of an item: true when its screen needs an account the user
    // does not have (signed out, signing in, still verifying, or a guest).
    bool signInRequiredFor(YouTubeNavigationItem item) const;
    bool signInRequired() const { return m_selection && signInRequiredFor(*m_selection); }
    QString signInTitle() const;
    QString signInMessage() const;
    QString placeholderText() const;
    QObject *signInModel() const { return m_signInModel; }
    void setSignInModel(QObject *model);

    // The root view appeared.
    Q_INVOKABLE void appeared();

signals:
    void selectionChanged();
    void rootEntryChanged();
    void gateChanged();
    void signInModelChanged();

private:
    void refreshContinueWatching();
    void rebuildRootEntry();
    bool showsHomeRoot() const;
    void handlePopInRequest(const std::optional<YouTubeVideo> &video);
    void handleSkipNavigationRequest(const std::optional<YouTubeVideo> &video);
    void pushWatchPage(const YouTubeVideo &video);

    Services m_s;
    std::optional<YouTubeNavigationItem> m_selection;
    PageEntry *m_rootEntry = nullptr;
    QPointer<QObject> m_signInModel;
    bool m_clearingForSelection = false;
    ChangeObserver<std::optional<YouTubeVideo>> m_popIn;
    ChangeObserver<std::optional<YouTubeVideo>> m_skip;
    ChangeObserver<std::optional<YouTubeNavigationItem>> m_selectionObserver;
    ChangeObserver<int> m_depth;
    ChangeObserver<int> m_conclusions;
};

} // namespace tamro
