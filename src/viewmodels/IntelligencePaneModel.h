#pragma once

#include "async/Task.h"
#include "platform/ai/LoopbackLanguageModelBackend.h"
#include "services/intelligence/FoundationModelsService.h"

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tamro {

// The settings window's Intelligence tab: whether the local language model
// can be used and why not, the user's switch for every AI feature, the model
// server's address, and a fresh reading on request.
class IntelligencePaneModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(bool modelAvailable READ modelAvailable NOTIFY availabilityChanged)
    Q_PROPERTY(QString availabilityIcon READ availabilityIcon NOTIFY availabilityChanged)
    Q_PROPERTY(QString availabilityTitle READ availabilityTitle NOTIFY availabilityChanged)
    Q_PROPERTY(QString availabilityDescription READ availabilityDescription NOTIFY availabilityChanged)
    Q_PROPERTY(bool featuresEnabled READ featuresEnabled WRITE setFeaturesEnabled NOTIFY featuresEnabledChanged)
    Q_PROPERTY(bool hasServerField READ hasServerField CONSTANT)
    Q_PROPERTY(QString serverURL READ serverURL NOTIFY serverURLChanged)
    Q_PROPERTY(QString serverURLError READ serverURLError NOTIFY serverURLChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    // What the availability row shows.
    struct Row
    {
        QString icon;
        QString title;
        QString description;
    };
    // Chosen by the availability alone; an unavailable reason by the first
    // key it contains.
    static Row rowFor(const LanguageModelAvailability &availability);

    // `server` and `defaults` may be null (no address to set); all outlive
    // the pane.
    IntelligencePaneModel(FoundationModelsService &service, LoopbackLanguageModelBackend *server, QSettings *defaults,
                          QObject *parent = nullptr);
    ~IntelligencePaneModel() override;

    bool modelAvailable() const;
    QString availabilityIcon() const { return rowFor(availability()).icon; }
    QString availabilityTitle() const { return rowFor(availability()).title; }
    QString availabilityDescription() const { return rowFor(availability()).description; }
    bool featuresEnabled() const;
    void setFeaturesEnabled(bool enabled);
    bool hasServerField() const { return bool(m_server); }
    QString serverURL() const;
    // Why the address is refused, for the field; empty when it is not.
    QString serverURLError() const;
    bool refreshing() const { return m_refreshing; }

    // Reads the model's availability afresh ("Refresh AI Status").
    Q_INVOKABLE void refreshStatus();
    // Stores the address, hands it to the server backend and reads afresh.
    Q_INVOKABLE void setServerURL(const QString &text);

signals:
    void availabilityChanged();
    void featuresEnabledChanged();
    void serverURLChanged();
    void refreshingChanged();

private:
    static Task<void> refresh(QPointer<IntelligencePaneModel> self, QPointer<FoundationModelsService> service,
                              quint64 generation);
    LanguageModelAvailability availability() const;

    QPointer<FoundationModelsService> m_service;
    QPointer<LoopbackLanguageModelBackend> m_server;
    QSettings *m_defaults;
    bool m_refreshing = false;
    quint64 m_refreshGeneration = 0;
    TaskHandle<void> m_refresh;
};

} // namespace tamro
