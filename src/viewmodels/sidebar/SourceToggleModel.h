#pragma once

// The music/video switch at the sidebar's foot. It writes the app source
// setting, which the main window follows; switching to music first pauses a
// video playing inline so it stays where it is.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class SettingsManager;

class SourceToggleModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app")
    Q_PROPERTY(QString source READ source NOTIFY sourceChanged)
    Q_PROPERTY(QString musicTitle READ musicTitle NOTIFY textsChanged)
    Q_PROPERTY(QString videoTitle READ videoTitle NOTIFY textsChanged)

public:
    struct Services
    {
        SettingsManager *settings = nullptr;
        std::function<void()> prepareForSourceSwitch;
        std::function<void()> haptic;
    };

    explicit SourceToggleModel(Services services, QObject *parent = nullptr);
    const Services &services() const { return m_s; }

    // "music" or "video".
    QString source() const;
    QString musicTitle() const;
    QString videoTitle() const;

    // A segment's click; the selected segment does nothing.
    Q_INVOKABLE void select(const QString &source);

signals:
    // Its texts in a new language.
    void textsChanged();
    void sourceChanged();

private:
    Services m_s;
};

} // namespace tamro
