/*
 * Keeps the process-wide presenter pointer and turns exceptions into alerts. The pointer is not
 * owned: setShared() deletes nothing, so whoever destroys the presenter has to reset it first.
 */
#include "platform/dialogs/DialogPresenter.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"

#include <QCoreApplication>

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
        // A null pointer skips the throw and ends at the general title below.
        if (error)
            std::rethrow_exception(error);
    } catch (const Error &e) {
        alert.title = e.userMessage();
        // A cross-cast: it finds the suggestion when the thrown object derives from both classes.
        if (const auto *recoverable = dynamic_cast<const RecoverableError *>(&e))
            alert.text = recoverable->recoverySuggestion();
    } catch (const std::exception &e) {
        // A technical text, in no language of the user's: for the log only.
        qCWarning(lcUI, "Alert for an error without a user message: %s", e.what());
    } catch (...) {
        qCWarning(lcUI, "Alert for an error of an unknown kind");
    }
    // Covers a null error, a foreign exception and an empty user message alike.
    if (alert.title.isEmpty())
        alert.title = QCoreApplication::translate("Alert", "The operation couldn’t be completed.");
    return alert;
}

} // namespace tamro
