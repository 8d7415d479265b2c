#pragma once

// Picking a folder: the desktop's file chooser through the
// org.freedesktop.portal.FileChooser portal on the session bus, folders only,
// one at a time. Where no portal answers (a bare X server, a test bus) an
// alert asks for the folder's path instead.

#include "async/Task.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tamro {

class DialogPresenter;

// Carries the portal request's one Response signal to the awaiting task.
class PortalResponse : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void take(uint response, const QVariantMap &results) { emit answered(response, results); }

signals:
    void answered(uint response, const QVariantMap &results);
};

struct FolderRequest
{
    QString title;
    QString message;
    QString acceptLabel;
};

// The picked folder's path; none when the user cancelled. `fallback` asks
// for a path when the portal is not there (none: cancelled).
Task<std::optional<QString>> chooseFolder(FolderRequest request, DialogPresenter *fallback);

} // namespace tamro
