#pragma once

// Where every host of the video bar gets its bar's model: the composition
// root hands over the services once, and each bar (a page strip, the inline
// video, the floating window) makes its own model, owned by its item. Also
// what the page strips read: the setting that moves the controls onto the
// video, and the sound server's outputs for the bar's output menu.

#include "VideoPlayerBarModel.h"
#include "widgets/TextInputFocusState.h"

#include <QJSEngine>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tamro {

class VideoPlayerBars : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isReady READ isReady NOTIFY servicesChanged)
    Q_PROPERTY(bool showsControlsOnVideo READ showsControlsOnVideo NOTIFY showsControlsOnVideoChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY servicesChanged)
    // The application's text-input focus, for the inline controls' key monitor.
    Q_PROPERTY(tamro::TextInputFocusState *textInputFocus READ textInputFocus NOTIFY servicesChanged)

public:
    // Not default-constructible, so QML takes the shared one from create().
    explicit VideoPlayerBars(QObject *parent);

    static VideoPlayerBars &shared();
    static VideoPlayerBars *create(QQmlEngine *, QJSEngine *)
    {
        VideoPlayerBars *bars = &shared();
        QJSEngine::setObjectOwnership(bars, QJSEngine::CppOwnership);
        return bars;
    }

    // The composition root's part; cleared when it goes (bars made later get none).
    void setServices(VideoPlayerBarServices services, QObject *audioOutputs);
    void clear();
    const std::optional<VideoPlayerBarServices> &services() const { return m_services; }

    bool isReady() const { return m_services && m_services->player; }
    bool showsControlsOnVideo() const;
    QObject *audioOutputs() const { return m_audioOutputs; }
    TextInputFocusState *textInputFocus() const { return m_services ? m_services->textInputFocus : nullptr; }

    // A new model owned by `owner`; null before the services exist.
    Q_INVOKABLE tamro::VideoPlayerBarModel *make(QObject *owner, bool isDetachedWindow);

signals:
    void servicesChanged();
    void showsControlsOnVideoChanged();

private:
    std::optional<VideoPlayerBarServices> m_services;
    QPointer<QObject> m_audioOutputs;
    QMetaObject::Connection m_settingConnection;
};

} // namespace tamro
