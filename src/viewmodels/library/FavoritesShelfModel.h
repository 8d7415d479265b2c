#pragma once

// The favorites shelf of the Home page: the active scope's favorites in the
// store's order, what a tap and a drop do, each card's menu, and the
// placeholder colours of a card without artwork. Edits go through the
// store; while its scope is unresolved or cannot be saved, drops and the
// move entries are off.

#include "models/FavoriteItem.h"
#include "models/NavigationDestination.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>

namespace tamro {

class FavoritesListModel;
class FavoritesManager;
class FeedActionsPort;
class ItemMenuEnvironment;
class NavigationPath;
class YTMusicClientProtocol;

struct FavoritesShelfServices
{
    FavoritesManager *favorites = nullptr;
    // Plays a song with its radio (beginning the intent first).
    FeedActionsPort *actions = nullptr;
    ItemMenuEnvironment *menus = nullptr;
    YTMusicClientProtocol *client = nullptr;
    // The stack pages open on, asked at each tap (the host's may come later).
    std::function<NavigationPath *()> path = {};
};

class FavoritesShelfModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Home page's view model")
    Q_PROPERTY(QObject *items READ items CONSTANT)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY canEditChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)

public:
    // The drag's MIME type; its data is the favorite's JSON.
    static inline const QString dragMimeType = QStringLiteral("application/x-tamro-favorite");

    explicit FavoritesShelfModel(FavoritesShelfServices services, QObject *parent = nullptr);

    QObject *items() const;
    // An active scope that can be saved.
    bool canEdit() const;
    bool isDragging() const { return m_dragging.has_value(); }
    void setNavigationPath(NavigationPath *path) { m_path = path; }

    // Song: plays it with its radio. Album: opens its playlist (inline
    // author). Others: their page. Non-songs do nothing without a stack.
    Q_INVOKABLE void tap(int row);
    // The favorite's JSON, the drag's payload.
    Q_INVOKABLE QString dragPayload(int row) const;
    Q_INVOKABLE void dragStarted(int row);
    // The preview went away: the drag ends if it is still this favorite's.
    Q_INVOKABLE void dragEnded(int row);
    // A drop of `payload` on the card at `targetRow`: true when a move was
    // made. Ends the drag whatever the result.
    Q_INVOKABLE bool drop(const QString &payload, int targetRow);
    // The card's menu: the kind's own, then the move entries while
    // editable. Disposed of by the view that shows it.
    Q_INVOKABLE QObject *itemMenu(int row);
    Q_INVOKABLE QColor gradientStart(const QString &title) const { return gradientForTitle(title).first; }
    Q_INVOKABLE QColor gradientEnd(const QString &title) const { return gradientForTitle(title).second; }

    // The first and last colours of a card's placeholder: equal titles give
    // equal colours in a run.
    static std::pair<QColor, QColor> gradientForTitle(const QString &title);
    // The hue pair behind it, each in [0, 1).
    static std::pair<double, double> huesForTitle(const QString &title);
    // The move a drop makes: (source, destination) for the store's move, or
    // none (same card, unknown favorite).
    static std::optional<std::pair<int, int>> dropMove(const QList<FavoriteItem> &items, const QString &droppedContentId,
                                                       int targetRow);

signals:
    void canEditChanged();
    void isDraggingChanged();

private:
    void setDragging(std::optional<QString> contentId);
    NavigationPath *path() const;

    FavoritesShelfServices m_s;
    QPointer<NavigationPath> m_path;
    std::optional<QString> m_dragging;
};

} // namespace tamro
