/*
 * Each factory fixes the texts and the page at construction, and both buttons end in close(),
 * which announces itself once.
 */
#include "UpdateDialogModel.h"

#include <QDesktopServices>

namespace tamro {

namespace {

bool isWebPage(const QUrl &url)
{
    // QUrl lowercases the scheme as it parses, so a plain comparison is enough; a file URL fails
    // here.
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

// A page that fails isWebPage() is stored as an empty QUrl, which is what makes hasReleasePage()
// false. An empty openUrl falls back to the desktop's handler, so m_openUrl is callable
// afterwards.
UpdateDialogModel::UpdateDialogModel(Form form, QString title, QString message, QUrl releasePage, OpenUrl openUrl,
                                     QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_releasePage(isWebPage(releasePage) ? std::move(releasePage) : QUrl())
    , m_openUrl(openUrl ? std::move(openUrl) : [](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

UpdateDialogModel *UpdateDialogModel::available(const QString &latest, const QString &current,
                                                const QUrl &releasePage, OpenUrl openUrl, QObject *parent)
{
    // Without a parent, the caller owns the returned object.
    return new UpdateDialogModel(Available, tr("Tamro %1 is available").arg(latest),
                                 tr("You have version %1.").arg(current), releasePage, std::move(openUrl), parent);
}

UpdateDialogModel *UpdateDialogModel::upToDate(const QString &current, QObject *parent)
{
    return new UpdateDialogModel(UpToDate, tr("Tamro is up to date"), tr("You have version %1.").arg(current), {},
                                 {}, parent);
}

UpdateDialogModel *UpdateDialogModel::failed(const QString &error, QObject *parent)
{
    return new UpdateDialogModel(Failed, tr("Update check failed"), error, {}, {}, parent);
}

void UpdateDialogModel::openReleasePage()
{
    if (hasReleasePage())
        m_openUrl(m_releasePage);
    close();
}

void UpdateDialogModel::close()
{
    if (m_closed)
        return;
    // Set before the signal, so a slot that calls close() again returns above.
    m_closed = true;
    emit closed();
}

} // namespace tamro
