/*
 * Gives one feed item up to two keyboard stops, the cell and its like button, and offers the same
 * commands as accessibility actions. The like button is not a focus item of its own: m_likeFocused
 * records which stop is current, and the key and focus handlers move it. Setters that affect the
 * commands store the value first, then rebuild the action list, then emit their signals.
 */
#include "FeedCell.h"

#include <QAccessibleActionInterface>
#include <QKeyEvent>

namespace tamro {

FeedCell::FeedCell(QQuickItem *parent)
    : AccessibleActionItem(parent)
{
    connect(this, &AccessibleActionItem::accessibleActionTriggered, this, &FeedCell::runAction);
    // The setters return early on unchanged values, so without this call an untouched cell would
    // have no press action.
    updateActions();
}

void FeedCell::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateActions();
    emit configurationChanged();
}

void FeedCell::setLabel(const QString &label)
{
    if (label == accessibleName())
        return;
    setAccessibleName(label);
    emit configurationChanged();
}

void FeedCell::setIsSong(bool value)
{
    if (value == m_isSong)
        return;
    m_isSong = value;
    // Applies the current flag again under the new value: if the like stop has just gone, true
    // becomes false and focus falls back to the cell. The field must be set first.
    setLikeFocused(m_likeFocused);
    updateActions();
    emit configurationChanged();
    emit stateChanged();
}

void FeedCell::setHasPlayAction(bool value)
{
    if (value == m_hasPlayAction)
        return;
    m_hasPlayAction = value;
    updateActions();
    emit configurationChanged();
}

void FeedCell::setAllowsLike(bool value)
{
    if (value == m_allowsLike)
        return;
    m_allowsLike = value;
    setLikeFocused(m_likeFocused);
    updateActions();
    emit configurationChanged();
    emit stateChanged();
}

void FeedCell::setIsLiked(bool value)
{
    if (value == m_isLiked)
        return;
    m_isLiked = value;
    updateActions();
    emit configurationChanged();
    emit stateChanged();
}

void FeedCell::setHovered(bool value)
{
    if (value == m_hovered)
        return;
    m_hovered = value;
    emit stateChanged();
}

bool FeedCell::showsLikeButton() const
{
    // A liked song keeps its button in view; one not liked shows it only under the pointer or
    // keyboard focus.
    return hasLikeStop() && (m_isLiked || m_hovered || m_likeFocused);
}

void FeedCell::setFullKeyboardAccess(bool value)
{
    if (value == m_fullKeyboardAccess)
        return;
    m_fullKeyboardAccess = value;
    setActiveFocusOnTab(value);
    emit stateChanged();
}

void FeedCell::setLikeFocused(bool value)
{
    // A request to focus a missing like stop counts as false, so callers need not check first.
    const bool focused = value && hasLikeStop();
    if (focused == m_likeFocused)
        return;
    m_likeFocused = focused;
    emit stateChanged();
}

void FeedCell::updateActions()
{
    QStringList actions{QAccessibleActionInterface::pressAction()};
    if (m_hasPlayAction)
        actions.append(tr("Play %1").arg(m_title));
    if (hasLikeStop())
        actions.append(m_isLiked ? tr("Unlike") : tr("Like"));
    setAccessibleActions(actions);
}

void FeedCell::runAction(const QString &name)
{
    // Actions are matched by their translated text. After the title changes from "A" to "B", a
    // late "Play A" matches nothing and is ignored.
    if (name == QAccessibleActionInterface::pressAction())
        emit activated();
    else if (m_hasPlayAction && name == tr("Play %1").arg(m_title))
        emit playRequested();
    else if (hasLikeStop() && (name == tr("Like") || name == tr("Unlike")))
        emit likeToggled();
}

void FeedCell::moveFocus(bool backwards)
{
    QQuickItem *next = nextItemInFocusChain(!backwards);
    // The reason matters to the receiving cell: its focusInEvent starts on the like stop only for
    // a backtab.
    if (next && next != this)
        next->forceActiveFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void FeedCell::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers blocking = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const int key = event->key();
    // Shift is left out of the blocking modifiers because Shift+Tab means backwards.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(event->modifiers() & blocking)) {
        const bool backwards = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        if (backwards) {
            if (m_likeFocused) {
                setLikeFocused(false);
            } else {
                QQuickItem *previous = nextItemInFocusChain(false);
                // With nowhere else to go, moving back from the cell wraps round to its own like
                // stop.
                if (!previous || previous == this)
                    setLikeFocused(true);
                else
                    moveFocus(true);
            }
        } else if (hasLikeStop() && !m_likeFocused) {
            setLikeFocused(true);
        } else {
            // Clearing first also covers a lone cell: moveFocus then does nothing, and Tab has
            // wrapped from the like stop to the cell.
            setLikeFocused(false);
            moveFocus(false);
        }
        // Accepted even if focus stayed put, so that the key is not handled a second time further
        // up.
        event->accept();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (m_likeFocused)
            emit likeToggled();
        else
            emit activated();
        event->accept();
        return;
    }
    AccessibleActionItem::keyPressEvent(event);
}

void FeedCell::focusInEvent(QFocusEvent *event)
{
    // Entering backwards lands on the last stop.
    setLikeFocused(event->reason() == Qt::BacktabFocusReason);
    AccessibleActionItem::focusInEvent(event);
}

void FeedCell::focusOutEvent(QFocusEvent *event)
{
    setLikeFocused(false);
    AccessibleActionItem::focusOutEvent(event);
}

} // namespace tamro
