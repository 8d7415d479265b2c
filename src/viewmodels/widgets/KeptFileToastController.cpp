#include "viewmodels/widgets/KeptFileToastController.h"

#include "platform/storage/KeptFileNotices.h"

#include <QFileInfo>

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
    QStringList names;
    for (const QString &path : m_shown)
        names.append(QFileInfo(path).fileName());
    return tr("A saved file could not be read. A copy was kept as %1 in %2.")
        .arg(names.join(QStringLiteral(", ")), QFileInfo(m_shown.value(0)).absolutePath());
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
