#pragma once

// The toast that tells the user a stored file could not be read and was kept
// under another name, or could not be saved. Each file reported is shown
// once, named; the toast stays until closed, since the user may want to look
// for that file or make room for it.

#include "platform/storage/KeptFileNotices.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class KeptFileToastController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's composition root")
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
public:
    // Takes what `notices` holds now and whatever they report later.
    explicit KeptFileToastController(KeptFileNotices &notices, QObject *parent = nullptr);

    bool isVisible() const { return !m_shown.isEmpty() || !m_unsaved.isEmpty(); }
    QString message() const;
    // The kept copies shown, full paths.
    const QStringList &keptFiles() const { return m_shown; }
    // The files that could not be saved, as shown.
    const QList<KeptFileNotices::Unsaved> &unsavedFiles() const { return m_unsaved; }

    // The close button.
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    void takeReported();

    KeptFileNotices &m_notices;
    QStringList m_shown;
    QList<KeptFileNotices::Unsaved> m_unsaved;
};

} // namespace tamro
