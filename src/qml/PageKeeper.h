#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tamro {

// A PageSlot's helper. It keeps the slot's page from outliving the view
// model it was made on: when that model is destroyed the page goes at once,
// before any of the page's bindings reads the model as null (a destroyed
// object's QML references turn null only after its `destroyed` signal). It
// also folds the slot's changes into one rebuild: kind, view model and page
// properties often change one after the other for one navigation step.
class PageKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QObject *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)

public:
    explicit PageKeeper(QObject *parent = nullptr);
    ~PageKeeper() override;

    QQuickItem *page() const { return m_page; }
    void setPage(QQuickItem *page);
    QObject *viewModel() const { return m_viewModel; }
    // The model the page was made on.
    void setViewModel(QObject *viewModel);

    // Asks for one rebuildDue() once control is back in the event loop,
    // however often it is called before then.
    Q_INVOKABLE void scheduleRebuild();
    // Drops a pending request (the slot rebuilt at once).
    Q_INVOKABLE void cancelRebuild() { m_pending = false; }
    // Lets the page go: hidden now, deleted later, and at once should its
    // view model go first. The keeper then holds no page.
    Q_INVOKABLE void retirePage();

signals:
    void pageChanged();
    void viewModelChanged();
    void rebuildDue();
    // The page went with its view model.
    void released();

private:
    void viewModelDestroyed();

    QPointer<QQuickItem> m_page;
    QPointer<QObject> m_viewModel;
    QMetaObject::Connection m_destroyedConnection;
    bool m_pending = false;
};

} // namespace tamro
