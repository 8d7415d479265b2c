/*
 * Checks the equalizer's model: band labels and defaults, the preset table, gain clamping and the
 * JSON form of the settings. Most tests are pairs in which a _data slot fills a table and the slot
 * of the same name runs once per row, fetching columns by name. Reading JSON and clamping are
 * tested apart because they have different duties: reading rejects wrong types but keeps odd sizes
 * and large gains, while clampGains brings those to six values within 12 dB either way.
 */
#include "services/equalizer/EQModel.h"

#include <QtTest>

#include <limits>

using namespace tamro;

// Lets QList<float> serve as a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<float>)

class EQModelTest : public QObject
{
    Q_OBJECT

private slots:
    void displayLabels_data();
    void displayLabels();
    void defaultBands();
    void presetTable_data();
    void presetTable();
    void presetCollections();
    void presetFromRawValue_data();
    void presetFromRawValue();
    void clampGains_data();
    void clampGains();
    void jsonRoundTrip();
    void jsonReading_data();
    void jsonReading();
};

void EQModelTest::displayLabels_data()
{
    QTest::addColumn<float>("frequency");
    QTest::addColumn<QString>("label");
    QTest::newRow("60") << 60.0f << "60";
    QTest::newRow("150") << 150.0f << "150";
    QTest::newRow("400") << 400.0f << "400";
    QTest::newRow("999") << 999.0f << "999";
    // Rounding would give "1000" here; the fraction is dropped instead, and the K form starts only
    // at 1000.
    QTest::newRow("999.9 truncates") << 999.9f << "999";
    QTest::newRow("1000") << 1000.0f << "1K";
    // Above 1000 the value is divided by 1000, and a decimal appears only when needed: 1500 gives
    // "1.5K", 15000 gives "15K".
    QTest::newRow("1500") << 1500.0f << "1.5K";
    QTest::newRow("2400") << 2400.0f << "2.4K";
    QTest::newRow("15000") << 15000.0f << "15K";
}

void EQModelTest::displayLabels()
{
    QFETCH(float, frequency);
    QFETCH(QString, label);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The label is tested against frequency alone; q and type stay fixed.
    QCOMPARE((EQBand{frequency, 1, EQBand::FilterType::peaking}.displayLabel()), label);
}

void EQModelTest::defaultBands()
{
    const QList<EQBand> &bands = EQBand::defaultBands();
    QStringList labels;
    QList<int> ids;
    for (const EQBand &band : bands) {
        labels << band.displayLabel();
        ids << band.id();
    }
    QCOMPARE(labels, (QStringList{"60", "150", "400", "1K", "2.4K", "15K"}));
    // Each id is the band's frequency as a whole number, so two bands with the same frequency
    // would share an id.
    QCOMPARE(ids, (QList<int>{60, 150, 400, 1000, 2400, 15000}));
    QCOMPARE(bands.first(), (EQBand{60, 0.71f, EQBand::FilterType::lowShelf}));
    QCOMPARE(bands[1].q, 0.55f);
    QCOMPARE(bands[3].q, 0.5f);
    QCOMPARE(bands.last(), (EQBand{15000, 0.71f, EQBand::FilterType::highShelf}));
    // Covers indexes 1 to 4, the inner bands; the shelves at both ends are compared whole above.
    for (qsizetype i = 1; i < 5; ++i)
        QCOMPARE(bands[i].type, EQBand::FilterType::peaking);
}

// Spells out 12 of the 23 presets; presetCollections runs the general checks over the full list.
void EQModelTest::presetTable_data()
{
    QTest::addColumn<EQPreset>("preset");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<float>>("gains");
    QTest::newRow("flat") << EQPreset::flat << "flat" << "Flat" << QList<float>{0, 0, 0, 0, 0, 0};
    QTest::newRow("acoustic") << EQPreset::acoustic << "acoustic" << "Acoustic" << QList<float>{4, 3, 2, 1, 2, 3};
    QTest::newRow("bassReducer") << EQPreset::bassReducer << "bassReducer" << "Bass Reducer"
                                 << QList<float>{-5, -4, -3, -1, 0, 0};
    QTest::newRow("hipHop") << EQPreset::hipHop << "hipHop" << "Hip-Hop" << QList<float>{5, 3, 1, 0, 1, 3};
    QTest::newRow("lounge") << EQPreset::lounge << "lounge" << "Lounge" << QList<float>{-2, 0, 2, 3, 2, -1};
    QTest::newRow("rnb") << EQPreset::rnb << "rnb" << "R&B" << QList<float>{3, 4, 2, -1, 2, 3};
    // Same gains as smallSpeakers below, so a preset cannot be recognised from its gains alone.
    QTest::newRow("deep") << EQPreset::deep << "deep" << "Deep" << QList<float>{4, 3, 1, 0, -2, -3};
    QTest::newRow("smallSpeakers") << EQPreset::smallSpeakers << "smallSpeakers" << "Small Speakers"
                                   << QList<float>{4, 3, 1, 0, -2, -3};
    QTest::newRow("spokenWord") << EQPreset::spokenWord << "spokenWord" << "Spoken Word"
                                << QList<float>{-2, -1, 1, 4, 3, -1};
    QTest::newRow("trebleReducer") << EQPreset::trebleReducer << "trebleReducer" << "Treble Reducer"
                                   << QList<float>{0, 0, 0, -1, -3, -5};
    QTest::newRow("vocalBooster") << EQPreset::vocalBooster << "vocalBooster" << "Vocal Booster"
                                  << QList<float>{-1, 0, 3, 5, 3, 0};
    QTest::newRow("custom") << EQPreset::custom << "custom" << "Custom" << QList<float>{0, 0, 0, 0, 0, 0};
}

void EQModelTest::presetTable()
{
    QFETCH(EQPreset, preset);
    QFETCH(QString, raw);
    QFETCH(QString, name);
    QFETCH(QList<float>, gains);
    QCOMPARE(rawValue(preset), raw);
    QCOMPARE(eqpreset::displayName(preset), name);
    QCOMPARE(eqpreset::bandGainsDB(preset), gains);
    // An empty result would fail here too, so this covers both finding the raw value and mapping
    // it to the right case.
    QCOMPARE(fromRawValue<EQPreset>(raw), preset);
}

void EQModelTest::presetCollections()
{
    const QList<EQPreset> &all = eqpreset::allCases();
    QCOMPARE(all.size(), 23);
    QCOMPARE(all.first(), EQPreset::flat);
    QCOMPARE(all.last(), EQPreset::custom);
    const QList<EQPreset> &picker = eqpreset::pickerOrder();
    QCOMPARE(picker.size(), 22);
    QVERIFY(!picker.contains(EQPreset::custom));
    QCOMPARE(picker.first(), EQPreset::flat);
    QCOMPARE(picker.last(), EQPreset::vocalBooster);
    // The picker is the full list without its last entry, custom, in the same order. Adding a
    // preset means updating the 23 and 22 in this test together.
    QCOMPARE(picker, all.mid(0, 22));
    // Every raw value reads back as its own case, and all are distinct.
    QSet<QString> raws;
    for (EQPreset preset : all) {
        QCOMPARE(fromRawValue<EQPreset>(rawValue(preset)), preset);
        raws.insert(rawValue(preset));
        // One gain for each of the six default bands.
        QCOMPARE(eqpreset::bandGainsDB(preset).size(), 6);
    }
    // A raw value used twice would be stored once in the set and leave fewer than 23 entries.
    QCOMPARE(raws.size(), 23);
}

// Lookup is exact: a change of case, a display name or a trailing space is enough to miss.
void EQModelTest::presetFromRawValue_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("found");
    QTest::newRow("rnb") << "rnb" << true;
    QTest::newRow("RNB") << "RNB" << false;
    QTest::newRow("R&B") << "R&B" << false;
    QTest::newRow("display name") << "Bass Booster" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("trailing space") << "flat " << false;
}

void EQModelTest::presetFromRawValue()
{
    QFETCH(QString, raw);
    QFETCH(bool, found);
    const std::optional<EQPreset> preset = fromRawValue<EQPreset>(raw);
    QCOMPARE(preset.has_value(), found);
    // The expected case is fixed because "rnb" is the only row marked found. Another found row
    // would need a column for its preset.
    if (found)
        QCOMPARE(*preset, EQPreset::rnb);
}

void EQModelTest::clampGains_data()
{
    QTest::addColumn<float>("preamp");
    QTest::addColumn<QList<float>>("gains");
    QTest::addColumn<float>("clampedPreamp");
    QTest::addColumn<QList<float>>("clampedGains");
    // The preamp goes from -30 to -12, the gains 20 and -20 become 12 and -12, and four zeros fill
    // the list up to six.
    QTest::newRow("short and out of range") << -30.0f << QList<float>{20, -20} << -12.0f
                                            << QList<float>{12, -12, 0, 0, 0, 0};
    // Extra gains are dropped from the end, so 7 and 8 go and the first six keep their places.
    QTest::newRow("eight cut to six") << 13.0f << QList<float>{1, 2, 3, 4, 5, 6, 7, 8} << 12.0f
                                      << QList<float>{1, 2, 3, 4, 5, 6};
    QTest::newRow("in range unchanged") << -1.5f << QList<float>{12, -12, 0.5f, -3, 11.9f, 4} << -1.5f
                                        << QList<float>{12, -12, 0.5f, -3, 11.9f, 4};
    QTest::newRow("empty") << 0.0f << QList<float>{} << 0.0f << QList<float>{0, 0, 0, 0, 0, 0};
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Comparisons with NaN are false, so a plain range clamp can let it through; it has to be
    // handled separately.
    QTest::newRow("NaN counts as 0") << nan << QList<float>{nan, 3, 0, 0, 0, 0} << 0.0f
                                     << QList<float>{0, 3, 0, 0, 0, 0};
    // Range clamping alone would turn these into 12 and -12, but the rows expect 0 for anything
    // that is not finite.
    QTest::newRow("infinities count as 0") << -inf << QList<float>{inf, -inf, 0, 0, 0, 0} << 0.0f
                                           << QList<float>{0, 0, 0, 0, 0, 0};
    // Needs both steps: 40 is limited to 12 and the seventh gain is cut.
    QTest::newRow("seven with 40 dB") << 0.0f << QList<float>{40, 0, 0, 0, 0, 0, 3} << 0.0f
                                      << QList<float>{12, 0, 0, 0, 0, 0};
}

void EQModelTest::clampGains()
{
    QFETCH(float, preamp);
    QFETCH(QList<float>, gains);
    QFETCH(float, clampedPreamp);
    QFETCH(QList<float>, clampedGains);
    // The enabled flag and the rock preset are carried along to show that clamping leaves them as
    // they were.
    EQSettings settings{true, preamp, gains, EQPreset::rock};
    settings.clampGains();
    QCOMPARE(settings, (EQSettings{true, clampedPreamp, clampedGains, EQPreset::rock}));
}

void EQModelTest::jsonRoundTrip()
{
    const EQSettings settings{true, -1.5f, {4, 3, 2, 1, 2, 3.25f}, EQPreset::acoustic};
    const QByteArray json = settings.toJson();
    // Compares exact bytes, so key order, spacing and number format are all fixed. The fractions
    // used, -1.5 and 3.25, are exact in binary and print without float noise.
    QCOMPARE(json, QByteArray(R"({"bandGainsDB":[4,3,2,1,2,3.25],"isEnabled":true,"preampDB":-1.5,"preset":"acoustic"})"));
    QCOMPARE(EQSettings::fromJson(json), settings);
    QCOMPARE(EQSettings::flat(), (EQSettings{false, 0, {0, 0, 0, 0, 0, 0}, EQPreset::flat}));
    QCOMPARE(EQSettings::fromJson(EQSettings::flat().toJson()), EQSettings::flat());
}

// Rejected rows carry an empty gains list only to fill the column; the test returns before
// comparing it.
void EQModelTest::jsonReading_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<float>>("gains");
    const QList<float> none;
    QTest::newRow("example") << QByteArray(R"({"isEnabled":true,"preampDB":-1.5,"bandGainsDB":[4,3,2,1,2,3],"preset":"acoustic"})")
                             << true << QList<float>{4, 3, 2, 1, 2, 3};
    QTest::newRow("other keys ignored")
        << QByteArray(R"({"isEnabled":false,"preampDB":0,"bandGainsDB":[],"preset":"flat","version":2})") << true
        << none;
    // Reading does not clamp: 40 dB and the seventh gain come back unchanged, and clampGains is a
    // separate call.
    QTest::newRow("seven gains and 40 dB kept")
        << QByteArray(R"({"isEnabled":true,"preampDB":-40,"bandGainsDB":[40,0,0,0,0,0,1],"preset":"custom"})")
        << true << QList<float>{40, 0, 0, 0, 0, 0, 1};
    QTest::newRow("no preset") << QByteArray(R"({"isEnabled":true,"preampDB":0,"bandGainsDB":[0,0,0,0,0,0]})")
                               << false << none;
    QTest::newRow("null preset")
        << QByteArray(R"({"isEnabled":true,"preampDB":0,"bandGainsDB":[0,0,0,0,0,0],"preset":null})") << false
        << none;
    // "R&B" is a display name; the stored form is "rnb".
    QTest::newRow("unknown preset")
        << QByteArray(R"({"isEnabled":true,"preampDB":0,"bandGainsDB":[0,0,0,0,0,0],"preset":"R&B"})") << false
        << none;
    QTest::newRow("gains as a string")
        << QByteArray(R"({"isEnabled":true,"preampDB":0,"bandGainsDB":"0,0,0,0,0,0","preset":"flat"})") << false
        << none;
    QTest::newRow("a string gain")
        << QByteArray(R"({"isEnabled":true,"preampDB":0,"bandGainsDB":[0,"3",0,0,0,0],"preset":"flat"})") << false
        << none;
    // A number is not converted to a boolean, just as the strings in the rows around it are not
    // converted to numbers.
    QTest::newRow("isEnabled 1") << QByteArray(R"({"isEnabled":1,"preampDB":0,"bandGainsDB":[0,0,0,0,0,0],"preset":"flat"})")
                                 << false << none;
    QTest::newRow("preamp as a string")
        << QByteArray(R"({"isEnabled":true,"preampDB":"0","bandGainsDB":[0,0,0,0,0,0],"preset":"flat"})") << false
        << none;
    QTest::newRow("no preamp") << QByteArray(R"({"isEnabled":true,"bandGainsDB":[0,0,0,0,0,0],"preset":"flat"})")
                               << false << none;
    // Valid JSON and a valid double, but beyond the largest float, about 3.4e38, so it is refused
    // rather than stored as infinity.
    QTest::newRow("gain 1e39") << QByteArray(R"({"isEnabled":true,"preampDB":0,"bandGainsDB":[1e39,0,0,0,0,0],"preset":"flat"})")
                               << false << none;
    QTest::newRow("preamp -1e39")
        << QByteArray(R"({"isEnabled":true,"preampDB":-1e39,"bandGainsDB":[0,0,0,0,0,0],"preset":"flat"})") << false
        << none;
    // Parses correctly but is not an object; the next row fails in parsing itself.
    QTest::newRow("top-level array") << QByteArray("[]") << false << none;
    QTest::newRow("not JSON") << QByteArray("{isEnabled") << false << none;
    QTest::newRow("empty") << QByteArray() << false << none;
}

void EQModelTest::jsonReading()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    QFETCH(QList<float>, gains);
    if (!accepted) {
        // The exception type matters: any other type fails the row.
        QVERIFY_THROWS_EXCEPTION(ModelDecodeError, EQSettings::fromJson(json));
        return;
    }
    const EQSettings settings = EQSettings::fromJson(json);
    // Only the gains are compared here; jsonRoundTrip checks the remaining fields.
    QCOMPARE(settings.bandGainsDB, gains);
}

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(EQModelTest)
#include "tst_eqmodel.moc"
