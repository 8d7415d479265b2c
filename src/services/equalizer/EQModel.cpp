/*
 * Supplies the equalizer's fixed data and the rules for its settings: the band list, a constant
 * table of presets, and the clamping of gains. Going from a preset to its data indexes the table
 * by enum value, while going from stored text to a preset scans the same table, so both the row
 * order and the raw names must hold. A gain belongs to a band purely by its position in the list.
 */
#include "services/equalizer/EQModel.h"

#include <QCoreApplication>
#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace tamro {

// Cuts off the fraction below 1000 Hz and shows at most one decimal from there on: 2400 gives k =
// 2.4 and "2.4K", 15000 gives k = 15 and "15K".
QString EQBand::displayLabel(const QLocale &locale) const
{
    if (frequencyHz >= 1000) {
        const float k = frequencyHz / 1000;
        const QString number = k - std::trunc(k) != 0 ? locale.toString(double(k), 'f', 1)
                                                       : locale.toString(qint64(k));
        //: Kilohertz under an equalizer band slider
        return QCoreApplication::translate("EQBand", "%1K").arg(number);
    }
    return locale.toString(qint64(frequencyHz));
}

const QList<EQBand> &EQBand::defaultBands()
{
    static const QList<EQBand> bands{
        {60, 0.71f, FilterType::lowShelf},   {150, 0.55f, FilterType::peaking},
        {400, 0.5f, FilterType::peaking},    {1000, 0.5f, FilterType::peaking},
        {2400, 0.55f, FilterType::peaking},  {15000, 0.71f, FilterType::highShelf},
    };
    return bands;
}

// Mixes the three fields that the defaulted operator== compares, so equal bands get equal hashes.
size_t qHash(const EQBand &band, size_t seed) noexcept
{
    return qHashMulti(seed, band.frequencyHz, band.q, int(band.type));
}

namespace {

struct EQPresetRow
{
    EQPreset preset;
    // Goes into the stored JSON and is matched exactly on reading, so after a rename, settings
    // saved under the old name are rejected.
    const char *rawValue;
    const char *displayName;
    std::array<float, 6> gains;
};

// Display names are translation keys; marked here, translated at each call.
constexpr EQPresetRow eqPresetRows[] = {
    {EQPreset::flat, "flat", QT_TRANSLATE_NOOP("EQPreset", "Flat"), {0, 0, 0, 0, 0, 0}},
    {EQPreset::acoustic, "acoustic", QT_TRANSLATE_NOOP("EQPreset", "Acoustic"), {4, 3, 2, 1, 2, 3}},
    {EQPreset::bassBooster, "bassBooster", QT_TRANSLATE_NOOP("EQPreset", "Bass Booster"), {5, 4, 3, 0, 0, 0}},
    {EQPreset::bassReducer, "bassReducer", QT_TRANSLATE_NOOP("EQPreset", "Bass Reducer"), {-5, -4, -3, -1, 0, 0}},
    {EQPreset::classical, "classical", QT_TRANSLATE_NOOP("EQPreset", "Classical"), {4, 3, 0, 0, 2, 4}},
    {EQPreset::dance, "dance", QT_TRANSLATE_NOOP("EQPreset", "Dance"), {4, 5, 2, -1, 2, 4}},
    {EQPreset::deep, "deep", QT_TRANSLATE_NOOP("EQPreset", "Deep"), {4, 3, 1, 0, -2, -3}},
    {EQPreset::electronic, "electronic", QT_TRANSLATE_NOOP("EQPreset", "Electronic"), {4, 3, -1, 1, 2, 4}},
    {EQPreset::hipHop, "hipHop", QT_TRANSLATE_NOOP("EQPreset", "Hip-Hop"), {5, 3, 1, 0, 1, 3}},
    {EQPreset::jazz, "jazz", QT_TRANSLATE_NOOP("EQPreset", "Jazz"), {3, 2, 1, 2, 1, 3}},
    {EQPreset::latin, "latin", QT_TRANSLATE_NOOP("EQPreset", "Latin"), {4, 1, -1, 0, 1, 4}},
    {EQPreset::loudness, "loudness", QT_TRANSLATE_NOOP("EQPreset", "Loudness"), {5, 3, 0, 0, 2, 5}},
    {EQPreset::lounge, "lounge", QT_TRANSLATE_NOOP("EQPreset", "Lounge"), {-2, 0, 2, 3, 2, -1}},
    {EQPreset::piano, "piano", QT_TRANSLATE_NOOP("EQPreset", "Piano"), {2, 1, 0, 2, 3, 2}},
    {EQPreset::pop, "pop", QT_TRANSLATE_NOOP("EQPreset", "Pop"), {-1, 1, 3, 4, 2, -1}},
    {EQPreset::rnb, "rnb", QT_TRANSLATE_NOOP("EQPreset", "R&B"), {3, 4, 2, -1, 2, 3}},
    {EQPreset::rock, "rock", QT_TRANSLATE_NOOP("EQPreset", "Rock"), {4, 3, -1, -1, 2, 4}},
    {EQPreset::smallSpeakers, "smallSpeakers", QT_TRANSLATE_NOOP("EQPreset", "Small Speakers"), {4, 3, 1, 0, -2, -3}},
    {EQPreset::spokenWord, "spokenWord", QT_TRANSLATE_NOOP("EQPreset", "Spoken Word"), {-2, -1, 1, 4, 3, -1}},
    {EQPreset::trebleBooster, "trebleBooster", QT_TRANSLATE_NOOP("EQPreset", "Treble Booster"), {0, 0, 0, 1, 3, 5}},
    {EQPreset::trebleReducer, "trebleReducer", QT_TRANSLATE_NOOP("EQPreset", "Treble Reducer"), {0, 0, 0, -1, -3, -5}},
    {EQPreset::vocalBooster, "vocalBooster", QT_TRANSLATE_NOOP("EQPreset", "Vocal Booster"), {-1, 0, 3, 5, 3, 0}},
    {EQPreset::custom, "custom", QT_TRANSLATE_NOOP("EQPreset", "Custom"), {0, 0, 0, 0, 0, 0}},
};

// custom is enumerator 22, so 23 rows are required. The check does not notice two swapped rows: a
// new preset must take the same place in the enum and in the table, ahead of custom.
static_assert(std::size(eqPresetRows) == std::size_t(EQPreset::custom) + 1);

// Indexes without a bounds check, so the value must be a declared enumerator.
const EQPresetRow &eqPresetRow(EQPreset preset)
{
    return eqPresetRows[std::size_t(preset)];
}

} // namespace

QString rawValue(EQPreset preset)
{
    return QString::fromLatin1(eqPresetRow(preset).rawValue);
}

// Gives nullopt when no row matches, which includes empty text, since no row has an empty name.
template<>
std::optional<EQPreset> fromRawValue<EQPreset>(QStringView raw)
{
    for (const EQPresetRow &r : eqPresetRows) {
        if (raw == QLatin1StringView(r.rawValue))
            return r.preset;
    }
    return std::nullopt;
}

namespace eqpreset {

QString displayName(EQPreset preset)
{
    return QCoreApplication::translate("EQPreset", eqPresetRow(preset).displayName);
}

// Copies the row into a list of the caller's own. Gains do not identify a preset: deep and
// smallSpeakers both hold 4, 3, 1, 0, -2, -3.
QList<float> bandGainsDB(EQPreset preset)
{
    const auto &gains = eqPresetRow(preset).gains;
    return QList<float>(gains.begin(), gains.end());
}

const QList<EQPreset> &allCases()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const QList<EQPreset> cases = [] {
        QList<EQPreset> all;
        for (const EQPresetRow &r : eqPresetRows)
            all.append(r.preset);
        return all;
    }();
    return cases;
}

const QList<EQPreset> &pickerOrder()
{
    static const QList<EQPreset> order = [] {
        // A copy, so removing custom leaves the list behind allCases() whole.
        QList<EQPreset> picker = allCases();
        picker.removeAll(EQPreset::custom);
        return picker;
    }();
    return order;
}

} // namespace eqpreset

EQSettings EQSettings::flat()
{
    return EQSettings{false, 0, QList<float>(bandCount, 0.0f), EQPreset::flat};
}

// A gain of 20 becomes 12, -30 becomes -12 and NaN becomes 0. Of eight gains the last two are
// dropped; four gains get two zeros after them.
void EQSettings::clampGains()
{
    // A NaN passes any comparison; neither it nor an infinity is a gain anyone set.
    const auto clamped = [](float gain) { return std::isfinite(gain) ? std::clamp(gain, -gainLimitDB, gainLimitDB) : 0.0f; };
    preampDB = clamped(preampDB);
    bandGainsDB.resize(bandCount, 0.0f);
    for (float &gain : bandGainsDB)
        gain = clamped(gain);
}

} // namespace tamro
