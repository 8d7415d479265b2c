/*
 * Puts a link on the system clipboard as one QMimeData that holds both forms, text and URL list.
 */
#include "platform/share/Clipboard.h"

#include "async/DiagnosticsLogger.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tamro::Clipboard {

bool copyLink(const QUrl &url)
{
    // The cast fails under a plain QCoreApplication, which has no clipboard to ask for.
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::clipboard()
                                : nullptr;
    if (!clipboard) {
        qCWarning(lcUI, "No clipboard to copy the link to");
        return false;
    }
    clipboard->clear();
    auto *data = new QMimeData;
    data->setText(url.toString(QUrl::FullyEncoded));
    data->setUrls({url});
    // The clipboard takes ownership of the data, so nothing deletes it here.
    clipboard->setMimeData(data);
    return true;
}

} // namespace tamro::Clipboard
