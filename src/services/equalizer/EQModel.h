#pragma once

// The six-band equalizer's values: the fixed bands, the named presets and
// the user's settings with their stored JSON form.

#include "models/ModelJson.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace tamro {

struct EQBand
{
    enum class FilterType { peaking, lowShelf, highShelf };

    float frequencyHz = 0;
    float q = 0;
    FilterType type = FilterType::peaking;

    // The frequency truncated toward zero; unique within a band set.
    int id() const { return int(frequencyHz); }
    // As shown under a band slider, in the locale's number form: "60", "1K",
    // "2.4K" (German "2,4k").
    QString displayLabel(const QLocale &locale = QLocale::c()) const;

    // The application's only band set: 60 Hz low shelf, four peaking bands,
    // 15 kHz high shelf.
    static const QList<EQBand> &defaultBands();

    friend bool operator==(const EQBand &, const EQBand &) = default;
};

size_t qHash(const EQBand &band, size_t seed = 0) noexcept;

enum class EQPreset {
    flat,
    acoustic,
    bassBooster,
    bassReducer,
    classical,
    dance,
    deep,
    electronic,
    hipHop,
    jazz,
    latin,
    loudness,
    lounge,
    piano,
    pop,
    rnb,
    rock,
    smallSpeakers,
    spokenWord,
    trebleBooster,
    trebleReducer,
    vocalBooster,
    // Gains the user shaped band by band; never offered in the picker.
    custom,
};

QString rawValue(EQPreset preset);
// Exact, case-sensitive match of the raw value.
template<>
std::optional<EQPreset> fromRawValue<EQPreset>(QStringView raw);

namespace eqpreset {

// Translated at each call, so a language switch shows at once.
QString displayName(EQPreset preset);
// Gains in dB of bands 0 to 5.
QList<float> bandGainsDB(EQPreset preset);
// Declaration order, `custom` last.
const QList<EQPreset> &allCases();
// allCases() without `custom`.
const QList<EQPreset> &pickerOrder();

} // namespace eqpreset

struct EQSettings
{
    static constexpr float gainLimitDB = 12;
    static constexpr int bandCount = 6;

    bool isEnabled = false;
    float preampDB = 0;
    QList<float> bandGainsDB;
    EQPreset preset = EQPreset::flat;

    // Off, no preamp, six zero gains, `flat`.
    static EQSettings flat();

    // Preamp and gains into -12...12 dB, exactly six gains (zeros appended,
    // extras dropped). Leaves isEnabled and preset alone.
    void clampGains();

    // {"bandGainsDB":[...],"isEnabled":...,"preampDB":...,"preset":"..."}
    QByteArray toJson() const;
    // Rejects the whole object for a missing key, a value of another JSON
    // type, an unknown preset or a number beyond a 32-bit float; other keys
    // are ignored. Never clamps. Throws ModelDecodeError.
    static EQSettings fromJson(QByteArrayView bytes);

    friend bool operator==(const EQSettings &, const EQSettings &) = default;
};

} // namespace tamro
