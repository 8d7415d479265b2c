#pragma once

// The Equalizer settings pane over the equalizer service: the settings and
// status as the pane shows them, and every edit handed back to the service,
// which applies and persists it. Holds no state of its own.

#include "services/equalizer/EQModel.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class EqualizerService;

class EqualizerPaneModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY settingsChanged)
    Q_PROPERTY(double preampDB READ preampDB WRITE setPreampDB NOTIFY settingsChanged)
    Q_PROPERTY(QString preampText READ preampText NOTIFY settingsChanged)
    Q_PROPERTY(QList<double> bandGains READ bandGains NOTIFY settingsChanged)
    Q_PROPERTY(QStringList bandGainTexts READ bandGainTexts NOTIFY settingsChanged)
    Q_PROPERTY(QStringList bandLabels READ bandLabels NOTIFY settingsChanged)
    Q_PROPERTY(QStringList availablePresets READ availablePresets NOTIFY settingsChanged)
    Q_PROPERTY(int presetIndex READ presetIndex NOTIFY settingsChanged)
    Q_PROPERTY(double minimumGain READ minimumGain CONSTANT)
    Q_PROPERTY(double maximumGain READ maximumGain CONSTANT)
    Q_PROPERTY(StatusTone statusTone READ statusTone NOTIFY statusChanged)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY statusChanged)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY statusChanged)
    Q_PROPERTY(QString statusSubtitle READ statusSubtitle NOTIFY statusChanged)

public:
    // The status icon's tint. Capitalised: QML reads lower-case keys as undefined.
    enum class StatusTone { Warning, Failure, Secondary, Success, Accent };
    Q_ENUM(StatusTone)

    // The curve through the band centres as cubic segments: it starts at
    // `points[0]`; segment i runs to `points[i + 1]` with its two controls.
    struct Curve
    {
        QList<QPointF> points;
        QList<std::pair<QPointF, QPointF>> controls;
    };

    EqualizerPaneModel(EqualizerService &service, QList<EQBand> bands, QObject *parent = nullptr);

    bool isEnabled() const;
    void setEnabled(bool enabled);
    double preampDB() const;
    // Keeps the preset, custom or named.
    void setPreampDB(double gainDB);
    QString preampText() const { return formatGain(preampDB(), numberLocale()); }
    // One a band; a band beyond the stored gains reads 0 dB.
    QList<double> bandGains() const;
    QStringList bandGainTexts() const;
    QStringList bandLabels() const;
    // The picker's display names: every named preset, and "Custom" last
    // while the settings are custom.
    QStringList availablePresets() const;
    QList<EQPreset> availablePresetCases() const;
    int presetIndex() const;
    double minimumGain() const { return -EQSettings::gainLimitDB; }
    double maximumGain() const { return EQSettings::gainLimitDB; }

    StatusTone statusTone() const;
    QString statusIcon() const;
    QString statusTitle() const;
    QString statusSubtitle() const;

    // A picker entry: the preset's gains replace all six, preamp and switch stay.
    Q_INVOKABLE void choosePreset(int index);
    // One band slider moved: the preset becomes custom.
    Q_INVOKABLE void setGain(int bandIndex, double gainDB);
    // Flat, with the switch as it is.
    Q_INVOKABLE void reset();

    // "+1.5 dB", "0.0 dB", "-3.0 dB" in the locale's number form ("+1,5 dB").
    static QString formatGain(double gainDB, const QLocale &locale);
    // The in-app language's locale, which the numbers follow.
    static QLocale numberLocale();

    // The response curve in a width × height area for gains over -12...12 dB:
    // centred on 0 dB, the full span covering 85 % of the height; fewer than
    // two gains give no curve.
    static Curve curve(const QList<double> &gains, double lower, double upper, double width, double height);
    // The same as an SVG path ("M x y C ..."), empty without a curve.
    Q_INVOKABLE QString curvePath(double width, double height) const;

signals:
    void settingsChanged();
    void statusChanged();

private:
    EqualizerService &m_service;
    QList<EQBand> m_bands;
};

} // namespace tamro
