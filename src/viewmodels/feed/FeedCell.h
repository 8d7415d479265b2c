#pragma once

// One card of a feed shelf as an accessible, focusable item: two keyboard
// stops (the card, then a song's like button), activation by Return, Enter
// or Space, and the named actions assistive technology offers ("Press",
// a playlist's "Play …", a song's "Like"/"Unlike").

#include "widgets/AccessibleActionItem.h"

namespace tamro {

class FeedCell : public AccessibleActionItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY configurationChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY configurationChanged)
    Q_PROPERTY(bool isSong READ isSong WRITE setIsSong NOTIFY configurationChanged)
    Q_PROPERTY(bool hasPlayAction READ hasPlayAction WRITE setHasPlayAction NOTIFY configurationChanged)
    Q_PROPERTY(bool allowsLike READ allowsLike WRITE setAllowsLike NOTIFY configurationChanged)
    Q_PROPERTY(bool isLiked READ isLiked WRITE setIsLiked NOTIFY configurationChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY stateChanged)
    Q_PROPERTY(bool likeFocused READ likeFocused NOTIFY stateChanged)
    // A liked song always shows its thumb; an unliked one while hovered or focused.
    Q_PROPERTY(bool showsLikeButton READ showsLikeButton NOTIFY stateChanged)
    // Tab reaches cells only with full keyboard access.
    Q_PROPERTY(bool fullKeyboardAccess READ fullKeyboardAccess WRITE setFullKeyboardAccess NOTIFY stateChanged)

public:
    explicit FeedCell(QQuickItem *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString label() const { return accessibleName(); }
    void setLabel(const QString &label);
    bool isSong() const { return m_isSong; }
    void setIsSong(bool value);
    bool hasPlayAction() const { return m_hasPlayAction; }
    void setHasPlayAction(bool value);
    bool allowsLike() const { return m_allowsLike; }
    void setAllowsLike(bool value);
    bool isLiked() const { return m_isLiked; }
    void setIsLiked(bool value);
    bool hovered() const { return m_hovered; }
    void setHovered(bool value);
    bool likeFocused() const { return m_likeFocused; }
    bool showsLikeButton() const;
    bool fullKeyboardAccess() const { return m_fullKeyboardAccess; }
    void setFullKeyboardAccess(bool value);

    bool hasLikeStop() const { return m_isSong && m_allowsLike; }

signals:
    void configurationChanged();
    void stateChanged();
    // The card: open or play, as the page decides.
    void activated();
    void playRequested();
    void likeToggled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setLikeFocused(bool value);
    void updateActions();
    void runAction(const QString &name);
    void moveFocus(bool backwards);

    QString m_title;
    bool m_isSong = false;
    bool m_hasPlayAction = false;
    bool m_allowsLike = false;
    bool m_isLiked = false;
    bool m_hovered = false;
    bool m_likeFocused = false;
    bool m_fullKeyboardAccess = false;
};

} // namespace tamro
