// JSON value tree, opaque commands, request profile.
#include <quorvel/YouTubeAskJSONValue.h>
#include <quorvel/YouTubeAskOpaqueCommand.h>
#include <quorvel/YouTubeAskRequestProfile.h>
#include <quorvel/YouTubeAskWireDecoder.h>

#include "QuorvelTestSupport.h"

#include <QtCore/QDebug>

using namespace quorvel;
using namespace Qt::StringLiterals;
using Value = YouTubeAskJSONValue;

// Pins down the behaviour of three value types through their factories, constructors and
// operators, using no network, files or state shared between slots. The value slots build small
// trees and probe lookup, accessors, equality and key order, and one of them compares trees that
// come out of the wire decoder. The command slots demand a fixed text in place of the content
// while equality still sees that content. The slot ending in _data supplies the rows for the slot
// of the same name.
class TestQuorvelValues : public QObject
{
    Q_OBJECT

private slots:
    void keyLookupOnlyFindsMembersOfObjects()
    {
        const Value object = Value::makeObject({{u"a"_s, Value::makeNumber(1)}});
        QVERIFY(object[u"a"] != nullptr);
        QCOMPARE(object[u"a"]->numberValue(), std::optional<double>(1));
        QVERIFY(object[u"b"] == nullptr);
        // The element inside does have "a", but lookup does not descend into arrays.
        QVERIFY(Value::makeArray({object})[u"a"] == nullptr);
        QVERIFY(Value::makeString(u"a"_s)[u"a"] == nullptr);
        QVERIFY(Value::makeNull()[u"a"] == nullptr);
    }

    void accessorsGiveNothingForOtherKinds()
    {
        const Value text = Value::makeString(u"x"_s);
        QVERIFY(!text.objectValue());
        QVERIFY(!text.arrayValue());
        QCOMPARE(text.stringValue(), std::optional<QString>(u"x"_s));
        // No conversion between kinds: the number 2 gives an empty optional, not "2".
        QCOMPARE(Value::makeNumber(2).stringValue(), std::optional<QString>());
        QCOMPARE(Value::makeBool(true).kind(), Value::Kind::boolean);
        QCOMPARE(Value().kind(), Value::Kind::null);
    }

    void equalityIsStructural()
    {
        const Value ab = Value::makeObject({{u"a"_s, Value::makeNumber(1)}, {u"b"_s, Value::makeBool(true)}});
        // Filled in the opposite order to ab, so equality that depended on insertion order would
        // fail here.
        Value::Object reversed;
        reversed.emplace(u"b"_s, Value::makeBool(true));
        reversed.emplace(u"a"_s, Value::makeNumber(1));
        QVERIFY(ab == Value::makeObject(reversed));
        // The same texts decoded from differently ordered documents are equal too.
        QVERIFY(YouTubeAskWireDecoder::decode(R"({"a":1,"b":true})").roots
                == YouTubeAskWireDecoder::decode(R"({"b":true,"a":1.0})").roots);

        // Kinds are compared before content: true does not equal 1.
        QVERIFY(!(Value::makeBool(true) == Value::makeNumber(1)));
        // Numbers compare as doubles; a bytewise comparison would tell the two zeros apart.
        QVERIFY(Value::makeNumber(-0.0) == Value::makeNumber(0.0));
        QVERIFY(!(Value::makeArray({Value::makeNumber(1), Value::makeNumber(2)})
                  == Value::makeArray({Value::makeNumber(2), Value::makeNumber(1)})));
        // A missing member breaks equality even though the shared one matches.
        QVERIFY(!(ab == Value::makeObject({{u"a"_s, Value::makeNumber(1)}})));
    }

    void objectKeysRunInCodePointOrder()
    {
        // UTF-16 would put the surrogate pair of U+1F600 before U+FF21.
        const QString fullwidth = QString(QChar(0xFF21));
        // One code point, but two UTF-16 units, D83D DE00. Comparing units puts D83D below FF21,
        // whereas comparing code points puts 1F600 above it.
        const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
        // Inserted in exactly the reverse of the expected order, so insertion order cannot pass
        // for sorting.
        const Value object = Value::makeObject(
            {{emoji, Value()}, {fullwidth, Value()}, {u"b"_s, Value()}, {u"B"_s, Value()}});
        QStringList order;
        for (const auto &[key, value] : *object.objectValue()) {
            order << key;
        }
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(order, (QStringList{u"B"_s, u"b"_s, fullwidth, emoji}));
    }

    void commandsNeverRenderTheirContent_data()
    {
        QTest::addColumn<QString>("continuation");
        QTest::addColumn<QString>("clickTracking");
        // The same text is expected with nothing to hide, so the output does not reveal whether a
        // command is empty.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("long token") << QString(5000, u'Z') << u"secret-ctp"_s;
    }

    void commandsNeverRenderTheirContent()
    {
        QFETCH(QString, continuation);
        QFETCH(QString, clickTracking);
        const YouTubeAskOpaqueCommand command(continuation, clickTracking);
        QCOMPARE(command.description(), u"<redacted YouTube Ask command>"_s);
        QString rendered;
        // The temporary QDebug ends with this statement, which completes the text in rendered;
        // trimmed() below drops the separating space it can leave.
        QDebug(&rendered) << command;
        QCOMPARE(rendered.trimmed(), u"<redacted YouTube Ask command>"_s);
    }

    void commandEqualityTellsAbsentFromEmptyClickTracking()
    {
        QVERIFY(YouTubeAskOpaqueCommand(u"c"_s) == YouTubeAskOpaqueCommand(u"c"_s));
        // An engaged optional holding an empty string differs from no value at all.
        QVERIFY(!(YouTubeAskOpaqueCommand(u"c"_s, QString()) == YouTubeAskOpaqueCommand(u"c"_s)));
        QVERIFY(!(YouTubeAskOpaqueCommand(u"c"_s, u"p"_s) == YouTubeAskOpaqueCommand(u"d"_s, u"p"_s)));
        QCOMPARE(YouTubeAskOpaqueCommand(u"c"_s).clickTrackingParams(), std::optional<QString>());
    }

    void profiles()
    {
        const auto production = YouTubeAskRequestProfile::fixedProduction();
        QCOMPARE(production.clientVersion, u"2.20260611.01.00"_s);
        QVERIFY(!production.includesRuntimeAPIParameter && !production.usesVisitorData
                && !production.usesAllSIDProofs);
        QVERIFY(YouTubeAskRequestProfile::fixedProductionWithAllSIDProofs().usesAllSIDProofs);

        const auto parity = YouTubeAskRequestProfile::orderedParityProfiles(u"2.1.0"_s);
        QVERIFY(parity[0] == production);
        QVERIFY(parity[1] == YouTubeAskRequestProfile::fixedProductionWithAllSIDProofs());
        // The last profile carries the version passed in, not the fixed one, with three flags on.
        QVERIFY((parity[2] == YouTubeAskRequestProfile{u"2.1.0"_s, true, true, true}));
        QVERIFY(!(parity[1] == parity[0]));
    }
};

// Runs on QCoreApplication, so no display is needed. The moc include below is required because the
// Q_OBJECT class lives in a source file.
QTEST_GUILESS_MAIN(TestQuorvelValues)
#include "tst_quorvel_values.moc"
