#include "rz_test.h"

#include "platform/lengths.h"

#include <functional>
#include <type_traits>

using namespace rz;

// A unit mix-up must not compile: no conversion between units or from bare numbers, and no
// arithmetic across units.
static_assert(!std::is_convertible_v<Twips, Millimetres>);
static_assert(!std::is_convertible_v<Millimetres, Twips>);
static_assert(!std::is_constructible_v<Millimetres, Twips>);
static_assert(!std::is_constructible_v<Twips, Millimetres>);
static_assert(!std::is_convertible_v<double, Millimetres>);
static_assert(!std::is_convertible_v<Millimetres, double>);
static_assert(!std::is_assignable_v<Millimetres &, Twips>);
static_assert(!std::is_assignable_v<Millimetres &, double>);
static_assert(!std::is_invocable_v<std::plus<>, Twips, Millimetres>);
static_assert(!std::is_invocable_v<std::minus<>, Millimetres, Twips>);
static_assert(!std::is_invocable_v<std::plus<>, Millimetres, double>);
static_assert(!std::is_invocable_v<std::less<>, Twips, Millimetres>);
static_assert(!std::is_invocable_v<std::multiplies<>, Millimetres, Millimetres>);
static_assert(!std::is_convertible_v<Micrometres, Millimetres>);
static_assert(!std::is_constructible_v<Millimetres, Micrometres>);
static_assert(!std::is_invocable_v<std::minus<>, Micrometres, Millimetres>);
// A single widens to a double of the same unit, never the other way round.
static_assert(std::is_convertible_v<SingleMillimetres, Millimetres>);
static_assert(!std::is_convertible_v<Millimetres, SingleMillimetres>);
static_assert(!std::is_convertible_v<SingleMillimetres, Twips>);
// As cheap as the number.
static_assert(sizeof(Twips) == sizeof(double) && std::is_trivially_copyable_v<Twips>);
static_assert(sizeof(SingleMillimetres) == sizeof(float));
static_assert(ToTwips(Millimetres(1)) == Twips(TwipsPerMm));
static_assert(Millimetres(3) / Millimetres(2) == 1.5);

class TestLengths : public QObject {
    Q_OBJECT
private slots:
    // The conversions give exactly what the bare arithmetic on stored values gave, so printed
    // positions do not move by a bit.
    void conversionsMatchBareArithmetic_data()
    {
        QTest::addColumn<double>("number");
        QTest::newRow("paper width") << 230.0;
        QTest::newRow("twips of a field") << 13041.0;
        QTest::newRow("fraction") << 7200.9;
        QTest::newRow("tenth") << 0.1;
        QTest::newRow("negative") << -52.35;
        QTest::newRow("zero") << 0.0;
    }
    void conversionsMatchBareArithmetic()
    {
        QFETCH(double, number);
        QCOMPARE(ToTwips(Millimetres(number)).value(), number * 56.7);
        QCOMPARE(ToMillimetres(Twips(number)).value(), number / 56.7);
        // To the bit: a form of 7200.9 twips is 127000 micrometres only when multiplied first.
        QVERIFY(ToMicrometres(Twips(number)).value() == number * 1000.0 / 56.7);
        QVERIFY(ToMillimetres(Micrometres(number)).value() == number / 1000.0);
    }

    void arithmeticKeepsTheUnit()
    {
        const Millimetres left(12.5), width(40);
        QCOMPARE((left + width).value(), 52.5);
        QCOMPARE((left - width).value(), -27.5);
        QCOMPARE((-left).value(), -12.5);
        QCOMPARE((width * 0.5).value(), 20.0);
        QCOMPARE((0.5 * width).value(), 20.0);
        QCOMPARE((width / 4).value(), 10.0);
        Millimetres x = left;
        x += width;
        x -= Millimetres(2.5);
        QCOMPARE(x.value(), 50.0);
        QVERIFY(left < width && width > left && left <= left && left >= left && left != width);
    }

    // Offsets are kept as singles: widening keeps the single's value, narrowing rounds to one.
    void singlesWidenExactlyAndNarrowByRounding()
    {
        const SingleMillimetres offset(0.1f);
        const Millimetres wide = offset;
        QCOMPARE(wide.value(), double(0.1f));
        QVERIFY(wide != Millimetres(0.1));
        QCOMPARE(ToSingle(Millimetres(0.1)).value(), 0.1f);
        QCOMPARE((-Millimetres(offset)).value(), -double(0.1f));
    }
};

RZ_TEST_MAIN(TestLengths)
#include "tst_lengths.moc"
