/*
 * Gathers reports of kept and unsaved files into two lists and builds one text from them, line by
 * line. Reports are taken from the notices object on construction and at each later signal, and
 * they add up until dismiss empties both lists. One signal serves new reports, dismissal and a
 * language change alike, since the text is built afresh on every read.
 */
#include "viewmodels/widgets/KeptFileToastController.h"

#include <QDir>
#include "platform/localization/FollowLanguage.h"

namespace tamro {

KeptFileToastController::KeptFileToastController(KeptFileNotices &notices, QObject *parent)
    : QObject(parent)
    , m_notices(notices)
{
    followLanguage(this, &KeptFileToastController::changed);
    connect(&notices, &KeptFileNotices::reported, this, &KeptFileToastController::takeReported);
    // Reports made before this object connected raised no call here, so they are fetched once by
    // hand.
    takeReported();
}

QString KeptFileToastController::message() const
{
    QStringList lines;
    // Full paths: the files may lie in different folders.
    QStringList paths;
    for (const QString &path : m_shown)
        paths.append(QDir::toNativeSeparators(path));
    // Two or more kept copies share one line, joined by commas, while each unsaved file below gets
    // its own because its reason differs.
    if (paths.size() == 1)
        lines.append(tr("A saved file could not be read. A copy was kept at %1").arg(paths.first()));
    else if (!paths.isEmpty())
        lines.append(tr("Saved files could not be read. Copies were kept at %1").arg(paths.join(QStringLiteral(", "))));
    for (const KeptFileNotices::Unsaved &unsaved : m_unsaved)
        lines.append(tr("%1 could not be saved: %2").arg(QDir::toNativeSeparators(unsaved.filePath), unsaved.reason));
    return lines.join(u'\n');
}

void KeptFileToastController::dismiss()
{
    if (!isVisible())
        return;
    m_shown.clear();
    m_unsaved.clear();
    emit changed();
}

void KeptFileToastController::takeReported()
{
    const QStringList reported = m_notices.takeAll();
    const QList<KeptFileNotices::Unsaved> unsaved = m_notices.takeUnsaved();
    if (reported.isEmpty() && unsaved.isEmpty())
        return;
    m_shown.append(reported);
    m_unsaved.append(unsaved);
    emit changed();
}

} // namespace tamro
