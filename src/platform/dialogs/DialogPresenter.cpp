#include "platform/dialogs/DialogPresenter.h"

#include "async/Error.h"

namespace tamro {

namespace {
DialogPresenter *g_shared = nullptr;
}

DialogPresenter *DialogPresenter::shared()
{
    return g_shared;
}

void DialogPresenter::setShared(DialogPresenter *presenter)
{
    g_shared = presenter;
}

Alert Alert::fromError(std::exception_ptr error)
{
    Alert alert;
    alert.style = Style::warning;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Error &e) {
        alert.title = e.userMessage();
        if (const auto *recoverable = dynamic_cast<const RecoverableError *>(&e))
            alert.text = recoverable->recoverySuggestion();
    } catch (const std::exception &e) {
        alert.title = QString::fromUtf8(e.what());
    } catch (...) {
    }
    if (alert.title.isEmpty())
        alert.title = QStringLiteral("The operation couldn\u2019t be completed.");
    return alert;
}

} // namespace tamro
