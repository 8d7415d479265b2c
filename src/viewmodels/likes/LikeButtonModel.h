#pragma once

// The like control of a song row or card: what it draws (filled red thumb
// when liked, hidden until the row is hovered otherwise) and what a click
// does. QML's LikeButton draws one of these and reads nothing else.
//
// A host makes one per row over the like-status store it was given (the
// item menus' environment carries it: `create`), sets the song and its
// flags, and binds `isRowHovered` to its row's hover (HoverObservingRow).
// Made without a parent and returned from an invokable, QML owns it.

#include "models/Song.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class ItemMenuEnvironment;
class SongLikeStatusManager;

class LikeButtonModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the hosting row's view model")
    Q_PROPERTY(QString videoId READ videoId NOTIFY songChanged)
    Q_PROPERTY(bool isRowHovered READ isRowHovered WRITE setRowHovered NOTIFY isRowHoveredChanged)
    Q_PROPERTY(bool allowsActions READ allowsActions WRITE setAllowsActions NOTIFY allowsActionsChanged)
    Q_PROPERTY(bool isNestedInButton READ isNestedInButton WRITE setNestedInButton NOTIFY isNestedInButtonChanged)
    Q_PROPERTY(bool liked READ liked NOTIFY likedChanged)
    Q_PROPERTY(qreal opacity READ opacity NOTIFY opacityChanged)
    Q_PROPERTY(QString symbolName READ symbolName NOTIFY likedChanged)
    // "Like" or "Unlike": the accessibility label and the help text.
    Q_PROPERTY(QString actionName READ actionName NOTIFY likedChanged)

public:
    // Observes `likes`, which must outlive the model or be a QObject that
    // dies first (the model then shows the song's own status).
    LikeButtonModel(Song song, SongLikeStatusManager *likes, QObject *parent = nullptr);

    // A host's one call: null when the environment carries no like store
    // (the host then places no control).
    static LikeButtonModel *create(const Song &song, ItemMenuEnvironment *menus, bool allowsActions,
                                   QObject *parent = nullptr);

    const Song &song() const { return m_song; }
    void setSong(Song song);
    QString videoId() const { return m_song.videoId; }

    bool isRowHovered() const { return m_rowHovered; }
    void setRowHovered(bool hovered);
    bool allowsActions() const { return m_allowsActions; }
    void setAllowsActions(bool allows);
    bool isNestedInButton() const { return m_nestedInButton; }
    void setNestedInButton(bool nested);

    bool liked() const { return m_liked; }
    // 1 when liked or the row is hovered, else 0 (the control keeps its place).
    qreal opacity() const { return m_liked || m_rowHovered ? 1.0 : 0.0; }
    QString symbolName() const;
    QString actionName() const;

    // Rates what the control shows: unlike (INDIFFERENT) when shown liked,
    // else like, for the store's account at this moment. Returns at once.
    Q_INVOKABLE void click();

signals:
    void songChanged();
    void isRowHoveredChanged();
    void allowsActionsChanged();
    void isNestedInButtonChanged();
    void likedChanged();
    void opacityChanged();

private:
    void refresh();

    Song m_song;
    QPointer<SongLikeStatusManager> m_likes;
    bool m_rowHovered = false;
    bool m_allowsActions = true;
    bool m_nestedInButton = false;
    bool m_liked = false;
};

} // namespace tamro
