/*
 * Turns the equalizer service's settings and status into values a QML pane can bind to, and pane
 * edits into calls on the service. Getters read the service afresh on each call. An edit goes to
 * the service through setEnabled, setGain or setSettings, and the pane hears of the result through
 * the two forwarded signals, not from the setter. The response curve takes two steps: curve()
 * computes points and controls, and curvePath() writes them as SVG text.
 */
#include "EqualizerPaneModel.h"

#include "services/equalizer/EqualizerService.h"
#include "platform/localization/AppLocalization.h"
#include "platform/localization/FollowLanguage.h"

#include <charconv>

namespace tamro {

using Kind = EqualizerService::Status::Kind;

EqualizerPaneModel::EqualizerPaneModel(EqualizerService &service, QList<EQBand> bands, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_bands(std::move(bands))
{
    // Titles, labels and gain texts depend on the language and its locale, so both notify signals
    // also serve language changes; without this a bound text would stay in the old language until
    // the next edit.
    followLanguage(this, &EqualizerPaneModel::settingsChanged, &EqualizerPaneModel::statusChanged);
    connect(&service, &EqualizerService::settingsChanged, this, &EqualizerPaneModel::settingsChanged);
    connect(&service, &EqualizerService::statusChanged, this, &EqualizerPaneModel::statusChanged);
}

bool EqualizerPaneModel::isEnabled() const
{
    return m_service.settings().isEnabled;
}

void EqualizerPaneModel::setEnabled(bool enabled)
{
    m_service.setEnabled(enabled);
}

double EqualizerPaneModel::preampDB() const
{
    return m_service.settings().preampDB;
}

void EqualizerPaneModel::setPreampDB(double gainDB)
{
    EQSettings next = m_service.settings();
    next.preampDB = float(gainDB);
    next.clampGains();
    m_service.setSettings(next);
}

QList<double> EqualizerPaneModel::bandGains() const
{
    // The band list sets the length, not the stored gains: with 6 bands and 4 stored gains the
    // last two read 0, and with 8 stored gains the last two are ignored. bandLabels() runs over
    // the same list, so labels and gains match by index.
    const QList<float> &stored = m_service.settings().bandGainsDB;
    QList<double> gains;
    gains.reserve(m_bands.size());
    for (qsizetype i = 0; i < m_bands.size(); ++i)
        gains.append(i < stored.size() ? double(stored[i]) : 0.0);
    return gains;
}

QStringList EqualizerPaneModel::bandGainTexts() const
{
    QStringList texts;
    for (double gain : bandGains())
        texts.append(formatGain(gain, numberLocale()));
    return texts;
}

QStringList EqualizerPaneModel::bandLabels() const
{
    QStringList labels;
    for (const EQBand &band : m_bands)
        labels.append(band.displayLabel(numberLocale()));
    return labels;
}

QList<EQPreset> EqualizerPaneModel::availablePresetCases() const
{
    // Picker indexes are positions in this list, shared by availablePresets(), presetIndex() and
    // choosePreset(), so the three must keep using it. Custom goes at the end so that its coming
    // and going leaves the other indexes unchanged.
    QList<EQPreset> presets = eqpreset::pickerOrder();
    if (m_service.settings().preset == EQPreset::custom)
        presets.append(EQPreset::custom);
    return presets;
}

QStringList EqualizerPaneModel::availablePresets() const
{
    QStringList names;
    for (EQPreset preset : availablePresetCases())
        names.append(eqpreset::displayName(preset));
    return names;
}

int EqualizerPaneModel::presetIndex() const
{
    return int(availablePresetCases().indexOf(m_service.settings().preset));
}

void EqualizerPaneModel::choosePreset(int index)
{
    const QList<EQPreset> presets = availablePresetCases();
    if (index < 0 || index >= presets.size())
        return;
    EQSettings next = m_service.settings();
    next.bandGainsDB = eqpreset::bandGainsDB(presets[index]);
    next.preset = presets[index];
    next.clampGains();
    m_service.setSettings(next);
}

void EqualizerPaneModel::setGain(int bandIndex, double gainDB)
{
    m_service.setGain(bandIndex, float(gainDB));
}

void EqualizerPaneModel::reset()
{
    // flat() brings its own switch value, which is overwritten so that a reset does not turn the
    // equalizer on or off.
    EQSettings next = EQSettings::flat();
    next.isEnabled = m_service.settings().isEnabled;
    m_service.setSettings(next);
}

EqualizerPaneModel::StatusTone EqualizerPaneModel::statusTone() const
{
    switch (m_service.status().kind) {
    case Kind::permissionNeeded:
        return StatusTone::Warning;
    case Kind::error:
        return StatusTone::Failure;
    case Kind::off:
        return StatusTone::Secondary;
    case Kind::active:
        return StatusTone::Success;
    case Kind::standby:
        return StatusTone::Accent;
    }
    return StatusTone::Secondary;
}

QString EqualizerPaneModel::statusIcon() const
{
    switch (m_service.status().kind) {
    case Kind::permissionNeeded:
        return QStringLiteral("lock.shield");
    case Kind::error:
        return QStringLiteral("exclamationmark.triangle.fill");
    case Kind::off:
        return QStringLiteral("power.circle");
    case Kind::active:
        return QStringLiteral("checkmark.circle.fill");
    case Kind::standby:
        return QStringLiteral("pause.circle");
    }
    return {};
}

QString EqualizerPaneModel::statusTitle() const
{
    switch (m_service.status().kind) {
    case Kind::permissionNeeded:
        // The desktop asks no permission: what is missing is access to the audio.
        return tr("Can't capture Tamro's audio");
    case Kind::error:
        return tr("Engine error");
    case Kind::off:
        return tr("Off");
    case Kind::active:
        return tr("Active");
    case Kind::standby:
        return tr("Waiting for playback");
    }
    return {};
}

QString EqualizerPaneModel::statusSubtitle() const
{
    const EqualizerService::Status status = m_service.status();
    switch (status.kind) {
    case Kind::permissionNeeded:
    case Kind::error:
        return status.message;
    case Kind::off:
        return {};
    case Kind::active:
        return tr("Equalizer is processing Tamro's audio output.");
    case Kind::standby:
        return tr("The equalizer activates as soon as you press play.");
    }
    return {};
}

QString EqualizerPaneModel::formatGain(double gainDB, const QLocale &locale)
{
    // to_chars rounds to one decimal as printf does; the locale writes that
    // value in its own form ("+1,5 dB").
    char buffer[32];
    // to_chars adds no terminating zero, so written.ptr is the bound for the parse below. Reading
    // the text back lets the sign test see the rounded value: 0.04 becomes 0.0 and gets no plus.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, gainDB, std::chars_format::fixed, 1);
    double rounded = 0;
    std::from_chars(buffer, written.ptr, rounded);
    // -0.04 is parsed back as negative zero, which equals 0; the assignment makes it positive
    // zero.
    if (rounded == 0)
        rounded = 0; // no "-0,0"
    QString text = locale.toString(rounded, 'f', 1);
    if (rounded > 0)
        text.prepend(locale.positiveSign());
    return text + QStringLiteral(" dB");
}

QLocale EqualizerPaneModel::numberLocale()
{
    return AppLocalization::shared().locale();
}

EqualizerPaneModel::Curve EqualizerPaneModel::curve(const QList<double> &gains, double lower, double upper,
                                                    double width, double height)
{
    Curve curve;
    const qsizetype n = gains.size();
    // Written as a negated comparison so that NaN limits fail too; equal limits would divide by
    // zero below.
    if (n < 2 || !(upper > lower))
        return curve;
    // Each band gets an equal slot with its point in the middle. With 6 gains, a 600 × 200 area
    // and limits of ±12, stepX is 100, the first x is 50 and scale is 170 / 24, so +12 dB lands at
    // y = 15 and -12 dB at y = 185. Gains are subtracted because y grows downwards.
    const double stepX = width / double(n);
    const double midY = height / 2;
    const double scale = height * 0.85 / (upper - lower);
    for (qsizetype i = 0; i < n; ++i)
        curve.points.append(QPointF((double(i) + 0.5) * stepX, midY - gains[i] * scale));
    // Uniform Catmull-Rom through the points, the ends repeated.
    const QList<QPointF> &p = curve.points;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // The index clamps repeat the end points: in the first segment before equals p[i], in the
        // last after equals p[i + 1]. n points give n - 1 segments.
        const QPointF before = p[std::max<qsizetype>(i - 1, 0)];
        const QPointF after = p[std::min<qsizetype>(i + 2, n - 1)];
        curve.controls.append({p[i] + (p[i + 1] - before) / 6, p[i + 1] - (after - p[i]) / 6});
    }
    return curve;
}

QString EqualizerPaneModel::curvePath(double width, double height) const
{
    const Curve shape = curve(bandGains(), minimumGain(), maximumGain(), width, height);
    if (shape.points.isEmpty())
        return {};
    // QString::number writes a dot whatever the language, which SVG path syntax needs;
    // formatGain() follows the locale instead.
    const auto number = [](double value) { return QString::number(value, 'f', 2); };
    const auto point = [&](QPointF p) { return number(p.x()) + QLatin1Char(' ') + number(p.y()); };
    QString path = QStringLiteral("M ") + point(shape.points.first());
    for (qsizetype i = 0; i < shape.controls.size(); ++i)
        path += QStringLiteral(" C ") + point(shape.controls[i].first) + QLatin1Char(' ')
            + point(shape.controls[i].second) + QLatin1Char(' ') + point(shape.points[i + 1]);
    return path;
}

} // namespace tamro
