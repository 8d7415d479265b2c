/*
 * Checks an integer parser that accepts only an optional sign followed by ASCII digits within the
 * 64-bit range, along with multiply and add helpers that return nothing on overflow. Each text
 * goes through both the UTF-16 and the UTF-8 overload, which must agree.
 */
#include "models/readers/StrictInteger.h"

#include <QtTest>

using namespace tamro;

class StrictIntegerTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "1234" << true << qint64(1234);
        QTest::newRow("plus sign") << "+7" << true << qint64(7);
        QTest::newRow("minus sign") << "-42" << true << qint64(-42);
        QTest::newRow("leading zeros") << "007" << true << qint64(7);
        // The two limits are accepted and their next neighbours outward refused, so overflow is
        // neither clamped nor wrapped.
        QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
        QTest::newRow("one past max") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("one past min") << "-9223372036854775809" << false << qint64(0);
        QTest::newRow("huge") << "99999999999999999999999" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("space") << " 12" << false << qint64(0);
        QTest::newRow("grouping") << "1,234" << false << qint64(0);
        QTest::newRow("decimal") << "1.5" << false << qint64(0);
        // QChar::isDigit accepts such characters, so a parser built on it would let them through.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << false << qint64(0);
        QTest::newRow("fullwidth digits") << QString::fromUtf8("\uFF11\uFF12") << false << qint64(0);
        QTest::newRow("double sign") << "--1" << false << qint64(0);
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        const auto fromUtf16 = parseStrictInteger(QStringView(text));
        // Kept in a variable because the string_view below borrows its bytes.
        const QByteArray utf8 = text.toUtf8();
        const auto fromUtf8 = parseStrictInteger(std::string_view(utf8.constData(), size_t(utf8.size())));
        QCOMPARE(fromUtf16.has_value(), valid);
        QCOMPARE(fromUtf8.has_value(), valid);
        // The zero in the invalid rows is filler and is not compared.
        if (valid) {
            QCOMPARE(*fromUtf16, value);
            QCOMPARE(*fromUtf8, value);
        }
    }

    void checkedArithmeticStopsAtOverflow()
    {
        QCOMPARE(checkedMultiply(3600, 2), std::optional<qint64>(7200));
        // Half the maximum, rounded down, plus one is 2^62; doubled it is 2^63, one more than
        // qint64 can hold.
        QVERIFY(!checkedMultiply(std::numeric_limits<qint64>::max() / 2 + 1, 2));
        QCOMPARE(checkedAdd(-5, 3), std::optional<qint64>(-2));
        QVERIFY(!checkedAdd(std::numeric_limits<qint64>::max(), 1));
    }
};

QTEST_GUILESS_MAIN(StrictIntegerTest)
#include "tst_strictinteger.moc"
