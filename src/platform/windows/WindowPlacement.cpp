#include "platform/windows/WindowPlacement.h"

#include "platform/windows/EventReceivers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>

namespace tamro::desktop {

namespace {

// The window's child while it is kept centred: the host, and the centring.
class Centring : public QObject
{
    Q_OBJECT

public:
    explicit Centring(QWindow *window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QStringLiteral("_tamro_centring"));
        connect(window, &QWindow::widthChanged, this, &Centring::apply);
        connect(window, &QWindow::heightChanged, this, &Centring::apply);
    }

    void setHost(QWindow *host)
    {
        m_host = host;
        apply();
    }

private:
    void apply()
    {
        if (!m_host)
            return;
        const QRect on = m_host->geometry();
        m_window->setPosition(on.topLeft()
                              + QPoint((on.width() - m_window->width()) / 2, (on.height() - m_window->height()) / 2));
    }

    QWindow *m_window;
    QPointer<QWindow> m_host;
};

} // namespace

void keepCentredOn(QWindow *window, QWindow *host)
{
    if (!window || !host || window == host)
        return;
    auto *centring = window->findChild<Centring *>(QStringLiteral("_tamro_centring"), Qt::FindDirectChildrenOnly);
    if (!centring)
        centring = new Centring(window);
    centring->setHost(host);
}

TransientWindowPlacement::TransientWindowPlacement(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

TransientWindowPlacement::~TransientWindowPlacement() = default;

bool TransientWindowPlacement::eventFilter(QObject *receiver, QEvent *event)
{
    // The receiver is told by its address alone.
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return QObject::eventFilter(receiver, event);
    QWindow *window = knownWindow(receiver);
    if (!window || !window->isTopLevel() || !window->transientParent()
        || (window->type() != Qt::Window && window->type() != Qt::Dialog))
        return QObject::eventFilter(receiver, event);
    if (type == QEvent::Show) {
        // Before the window maps, so its first frame is already in place.
        keepCentredOn(window, window->transientParent());
    } else if (window->isActive()) {
        // Without a window manager nothing else gives the keys back: the
        // server hands them to no window once this one unmaps.
        QWindow *host = window->transientParent();
        while (host && !host->isVisible())
            host = host->transientParent();
        if (host)
            host->requestActivate();
    }
    return QObject::eventFilter(receiver, event);
}

} // namespace tamro::desktop

#include "WindowPlacement.moc"
