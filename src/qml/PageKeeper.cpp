#include "PageKeeper.h"

namespace tamro {

PageKeeper::PageKeeper(QObject *parent)
    : QObject(parent)
{
}

PageKeeper::~PageKeeper()
{
    disconnect(m_destroyedConnection);
}

void PageKeeper::setPage(QQuickItem *page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
}

void PageKeeper::setViewModel(QObject *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    disconnect(m_destroyedConnection);
    m_viewModel = viewModel;
    if (viewModel)
        m_destroyedConnection = connect(viewModel, &QObject::destroyed, this, &PageKeeper::viewModelDestroyed);
    emit viewModelChanged();
}

void PageKeeper::scheduleRebuild()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, [this] {
        if (!m_pending)
            return;
        m_pending = false;
        emit rebuildDue();
    }, Qt::QueuedConnection);
}

void PageKeeper::retirePage()
{
    QPointer<QQuickItem> page = m_page;
    QObject *viewModel = m_viewModel;
    disconnect(m_destroyedConnection);
    m_page = nullptr;
    m_viewModel = nullptr;
    if (page) {
        page->setVisible(false);
        // Tied to the page: the connection goes with it, so a model that
        // outlives many pages holds none of theirs.
        if (viewModel)
            connect(viewModel, &QObject::destroyed, page, [page] { delete page.data(); });
        page->deleteLater();
    }
    emit viewModelChanged();
    emit pageChanged();
}

void PageKeeper::viewModelDestroyed()
{
    m_viewModel = nullptr;
    QQuickItem *page = m_page;
    m_page = nullptr;
    // The `destroyed` signal comes before QML learns of the loss: deleting
    // the page now leaves no binding of it to evaluate against null. The
    // model's destruction never runs inside the page's own handlers (models
    // are released with deleteLater), so the page is not on the stack.
    if (page) {
        page->setVisible(false);
        page->setParentItem(nullptr);
        delete page;
    }
    emit viewModelChanged();
    emit pageChanged();
    emit released();
}

} // namespace tamro
