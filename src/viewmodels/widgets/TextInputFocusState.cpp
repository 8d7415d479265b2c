/*
 * Tracks whether the focused object takes text, by asking it again whenever the application's
 * focus object or focus window changes. isFocusedChanged goes out only when the answer differs
 * from the last one.
 */
#include "TextInputFocusState.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QWindow>

namespace tamro {

TextInputFocusState::TextInputFocusState(QObject *parent)
    : QObject(parent)
{
}

void TextInputFocusState::startMonitoring()
{
    if (m_isMonitoring)
        return;
    m_isMonitoring = true;
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::focusObjectChanged, this, &TextInputFocusState::update);
    connect(app, &QGuiApplication::focusWindowChanged, this, &TextInputFocusState::update);
    // Focus may already be in a text field, and no signal would report that.
    update();
}

bool TextInputFocusState::acceptsTextInput(QObject *object)
{
    if (!object)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(object, &query);
    // An object that does not answer leaves an invalid QVariant, which reads as false.
    return query.value(Qt::ImEnabled).toBool();
}

void TextInputFocusState::update()
{
    const bool focused = QGuiApplication::focusWindow() && acceptsTextInput(QGuiApplication::focusObject());
    if (focused == m_isFocused)
        return;
    m_isFocused = focused;
    emit isFocusedChanged();
}

} // namespace tamro
