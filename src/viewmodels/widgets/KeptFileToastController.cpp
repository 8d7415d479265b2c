#include "viewmodels/widgets/KeptFileToastController.h"

#include "platform/storage/KeptFileNotices.h"

#include <QDir>

namespace tamro {

KeptFileToastController::KeptFileToastController(KeptFileNotices &notices, QObject *parent)
    : QObject(parent)
    , m_notices(notices)
{
    connect(&notices, &KeptFileNotices::reported, this, &KeptFileToastController::takeReported);
    takeReported();
}

QString KeptFileToastController::message() const
{
    // Full paths: the copies may lie in different folders.
    QStringList paths;
    for (const QString &path : m_shown)
        paths.append(QDir::toNativeSeparators(path));
    if (paths.size() == 1)
        return tr("A saved file could not be read. A copy was kept at %1").arg(paths.first());
    return tr("Saved files could not be read. Copies were kept at %1").arg(paths.join(QStringLiteral(", ")));
}

void KeptFileToastController::dismiss()
{
    if (m_shown.isEmpty())
        return;
    m_shown.clear();
    emit changed();
}

void KeptFileToastController::takeReported()
{
    const QStringList reported = m_notices.takeAll();
    if (reported.isEmpty())
        return;
    m_shown.append(reported);
    emit changed();
}

} // namespace tamro
