#pragma once

// The "YouTube" settings pane: the ambient backdrop, the player controls and
// the floating video window, each bound straight to the settings store. The
// style picker never offers "off": the toggle switches the backdrop off.

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class SettingsManager;

class YouTubeSettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(bool ambientBackdropEnabled READ ambientBackdropEnabled WRITE setAmbientBackdropEnabled NOTIFY changed)
    // The picker shows only while the backdrop is on; the style is kept meanwhile.
    Q_PROPERTY(bool styleVisible READ ambientBackdropEnabled NOTIFY changed)
    Q_PROPERTY(QStringList styleOptions READ styleOptions NOTIFY textsChanged)
    Q_PROPERTY(int styleIndex READ styleIndex WRITE setStyleIndex NOTIFY changed)
    Q_PROPERTY(bool showControlsOnVideo READ showControlsOnVideo WRITE setShowControlsOnVideo NOTIFY changed)
    Q_PROPERTY(bool floatOnTop READ floatOnTop WRITE setFloatOnTop NOTIFY changed)
    Q_PROPERTY(bool popOutOnNavigateAway READ popOutOnNavigateAway WRITE setPopOutOnNavigateAway NOTIFY changed)
    // Headers, labels, help texts and footers in the in-app language.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)

public:
    explicit YouTubeSettingsViewModel(SettingsManager &settings, QObject *parent = nullptr);

    bool ambientBackdropEnabled() const;
    void setAmbientBackdropEnabled(bool value);
    QStringList styleOptions() const;
    int styleIndex() const;
    void setStyleIndex(int index);
    bool showControlsOnVideo() const;
    void setShowControlsOnVideo(bool value);
    bool floatOnTop() const;
    void setFloatOnTop(bool value);
    bool popOutOnNavigateAway() const;
    void setPopOutOnNavigateAway(bool value);
    QVariantMap texts() const;

signals:
    void changed();
    void textsChanged();

private:
    SettingsManager &m_settings;
};

} // namespace tamro
