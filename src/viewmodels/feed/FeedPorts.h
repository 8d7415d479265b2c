#pragma once

// What the feed pages need of their neighbours, as narrow interfaces the app
// implements over its services and tests replace with recording fakes.

#include "async/Task.h"
#include "models/LoadingState.h"
#include "models/Playlist.h"
#include "models/Song.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class YTMusicClientProtocol;
class NetworkMonitor;
class ItemMenuEnvironment;

// The page's loading state as QML reads it.
namespace PageLoadState {
Q_NAMESPACE
QML_ELEMENT
enum Value { Idle, Loading, Loaded, LoadingMore, Failed };
Q_ENUM_NS(Value)
} // namespace PageLoadState

// The value QML reads for a page's loading state.
int pageLoadStateValue(const LoadingState &state);

// What a click on a card starts.
class FeedActionsPort
{
public:
    virtual ~FeedActionsPort() = default;
    // Begins a playback intent now, then plays the song with its radio.
    virtual void playSongWithRadio(const Song &song) = 0;
    // Plays a playlist held only as a reference, in a task of its own.
    virtual void playPlaylist(const Playlist &playlist) = 0;
    // Likes a song, or takes the like back when `isLiked`.
    virtual void toggleLike(const Song &song, bool isLiked) = 0;
    // Warms the image cache; ends early when its task is cancelled.
    virtual Task<void> prefetchImages(QList<QUrl> urls, QSizeF targetSize, int maxConcurrent) = 0;
};

// The signed-in state, favorites and likes, as far as the feed shows them.
class FeedAccountPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Signed in and not a guest: likes may be changed, favorites are shown.
    virtual bool allowsPersonalActions() const = 0;
    virtual bool hasFavorites() const = 0;
    virtual bool isLiked(const Song &song) const = 0;

signals:
    void changed();
    // The like status of these videos changed.
    void likesChanged(const QStringList &videoIds);
};

// Any member may be null: no client loads nothing, no monitor counts as
// connected, no actions and no account do nothing.
struct FeedServices
{
    YTMusicClientProtocol *client = nullptr;
    FeedActionsPort *actions = nullptr;
    FeedAccountPort *account = nullptr;
    NetworkMonitor *network = nullptr;
    // What the item menus read and call; none: no item menus.
    ItemMenuEnvironment *menus = nullptr;
};

} // namespace tamro
