/*
 * Turns equalizer settings into compact JSON and back. Reading fills a fresh object field by field
 * and stops at the first problem with an error that carries the JSON path, so the caller gets a
 * complete object or none. Neither direction enforces the dB limits or the number of gains.
 */
#include "services/equalizer/EQModel.h"

#include "models/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace tamro {

namespace {

// A stored number must be representable as a 32-bit float; it is kept as is,
// never clamped here.
float storedFloat(double value, const JsonPath &at)
{
    // Checked before the cast, because converting a double outside float's range is undefined.
    // 1e39 is rejected, while 100 passes and is left for clampGains() to limit.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        modeljson::fail(at, QStringLiteral("number out of the 32-bit float range"));
    return float(value);
}

} // namespace

QByteArray EQSettings::toJson() const
{
    QJsonArray gains;
    for (float gain : bandGainsDB)
        gains.append(double(gain));
    const QJsonObject object{
        {QStringLiteral("isEnabled"), isEnabled},
        {QStringLiteral("preampDB"), double(preampDB)},
        {QStringLiteral("bandGainsDB"), gains},
        {QStringLiteral("preset"), rawValue(preset)},
    };
    return toCompactJson(object);
}

EQSettings EQSettings::fromJson(QByteArrayView bytes)
{
    const JsonDocument document = JsonDocument::parse(bytes);
    if (!document.isValid())
        modeljson::fail(JsonPath(), QStringLiteral("not valid JSON"));
    const JsonValue object = document.root();
    const JsonPath root;
    modeljson::requireObject(object, root);

    EQSettings settings;
    settings.isEnabled = modeljson::requiredBool(object, "isEnabled", root);
    settings.preampDB = storedFloat(modeljson::requiredNumber(object, "preampDB", root), JsonPath(root, "preampDB"));
    const JsonPath gainsPath(root, "bandGainsDB");
    const JsonValue gains = modeljson::requiredArray(object, "bandGainsDB", root);
    qsizetype index = 0;
    for (const JsonValue gain : gains.elements()) {
        // The path includes the element's index, so an error points at the gain concerned.
        const JsonPath at(gainsPath, index++);
        const std::optional<double> number = gain.number();
        if (!number)
            modeljson::fail(at, QStringLiteral("expected a number"));
        settings.bandGainsDB.append(storedFloat(*number, at));
    }
    const std::optional<EQPreset> preset = modeljson::optionalRawValue<EQPreset>(object, "preset", root);
    // An absent key arrives as an empty optional; the dereference below relies on fail() throwing.
    if (!preset)
        modeljson::fail(JsonPath(root, "preset"), QStringLiteral("missing"));
    settings.preset = *preset;
    return settings;
}

} // namespace tamro
