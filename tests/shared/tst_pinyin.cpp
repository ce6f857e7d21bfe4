/*
 * Qt Test cases for pinyin initials of Chinese text. A GBK table resource holds comma-separated
 * groups, each a run of characters ending in its initial letter. A character maps to the letter of
 * the first group that holds it, and characters not in the table stay as they are. PinyinIndex
 * builds a lookup from that table, and a slow scan of the same text checks it for every character.
 * A second resource lists polyphonic characters, which ContainsPolyphonicCharacter uses to flag
 * names whose initials may be misread.
 */
#include "rz_test.h"

#include "shared/pinyin_initials.h"

#include "platform/gbk.h"

#include <QFile>
#include <QSet>

class TestPinyin : public QObject {
    Q_OBJECT

private:
    static QByteArray resource(const QString &name)
    {
        rz::BuiltInPinyinIndex(); // loads the resources
        QFile f(name);
        // A resource that cannot be opened yields an empty array, so the layout checks fail rather
        // than crash.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The table rule done the slow way: first occurrence, then the letter before the next comma.
    static QChar scanInitial(const QString &table, QChar c)
    {
        const qsizetype at = table.indexOf(c);
        // Characters at code 200 or below are never looked up, so letters, commas and line breaks
        // in the table map to themselves.
        if (at < 0 || c.unicode() <= 200)
            return c;
        const qsizetype comma = table.indexOf(QLatin1Char(','), at);
        // The letter just before the next comma is the group's initial; a character after the last
        // comma has no comma to find and stays unchanged.
        return comma > 0 ? table.at(comma - 1) : c;
    }

private slots:
    void initials_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("bank") << QStringLiteral("中国银行") << QStringLiteral("ZGYH");
        QTest::newRow("city") << QStringLiteral("北京市") << QStringLiteral("BJS");
        // 长 and 重 each have several readings; the group that lists them first decides, giving Z
        // here.
        QTest::newRow("长 first occurrence") << QStringLiteral("长沙") << QStringLiteral("ZS");
        QTest::newRow("重 first occurrence") << QStringLiteral("重庆") << QStringLiteral("ZQ");
        QTest::newRow("行 reads H") << QStringLiteral("行") << QStringLiteral("H");
        QTest::newRow("above U+8000") << QStringLiteral("银陈") << QStringLiteral("YC");
        QTest::newRow("mixed ASCII") << QStringLiteral("银行A1") << QStringLiteral("YHA1");
        // Letters and commas are at code 200 or below, so they pass through even though they
        // appear in the table.
        QTest::newRow("comma and letters stay") << QStringLiteral("A,Z,中") << QStringLiteral("A,Z,Z");
        QTest::newRow("circled digit") << QStringLiteral("①") << QStringLiteral("①");
        QTest::newRow("kana") << QStringLiteral("あ") << QStringLiteral("あ");
        QTest::newRow("é not in table") << QStringLiteral("é") << QStringLiteral("é");
        // Code 200 itself is excluded by the "at or below 200" rule and comes back unchanged.
        QTest::newRow("code 200") << QString(QChar(200)) << QString(QChar(200));
        QTest::newRow("traditional") << QStringLiteral("銀行") << QStringLiteral("YH");
        QTest::newRow("small C group") << QStringLiteral("窗创") << QStringLiteral("CC");
        QTest::newRow("company") << QStringLiteral("上海有限公司(分部)") << QStringLiteral("SHYXGS(FB)");
        // clang-format on
    }

    void initials()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(rz::GetPinyinInitials(text), expected);
    }

    void charInitial_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("行") << QStringLiteral("行") << QStringLiteral("H");
        QTest::newRow("ASCII") << QStringLiteral("a") << QStringLiteral("a");
        QTest::newRow("first of several") << QStringLiteral("中国") << QStringLiteral("Z");
        // clang-format on
    }

    void charInitial()
    {
        QFETCH(QString, character);
        QFETCH(QString, expected);
        QCOMPARE(rz::GetCharPinyinInitial(character), expected);
    }

    void tableLayout()
    {
        const QByteArray bytes = resource(QStringLiteral(":/pinyin/initials.txt"));
        // The file ends with a comma and CRLF; chopped(3) removes these before splitting, so no
        // empty group is left.
        QVERIFY(bytes.endsWith(",\r\n"));
        const QString table = rz::FromGbk(bytes);
        // Encoding the decoded text back must reproduce the bytes exactly.
        QCOMPARE(rz::ToGbk(table), bytes); // plain GBK throughout

        const QStringList groups = table.chopped(3).split(QLatin1Char(','));
        QString letters;
        QSet<QChar> seen;
        for (const QString &g : groups) {
            QVERIFY2(g.size() >= 2, qPrintable(g));
            letters.append(g.back());
            for (QChar c : g.chopped(1)) {
                // Every character except a group's final letter is at U+3400 or above, where CJK
                // ideographs begin.
                QVERIFY2(c.unicode() >= 0x3400, qPrintable(g)); // Chinese characters only
                seen.insert(c);
            }
        }
        // Letters repeat because several groups share an initial; their order matters, since the
        // first group that holds a character decides its letter.
        QCOMPARE(letters, QStringLiteral("ABCDEFCZFGHJKLCZLMNOPQCZQRSTWXSZXYZYZCSCSZS"));
        QVERIFY(seen.size() > 20000);
        QVERIFY(groups.at(0).startsWith(QStringLiteral("吖阿啊锕錒嗄厑哎哀唉埃挨")));
        QVERIFY(groups.at(0).endsWith(QStringLiteral("驁骜A")));
        QVERIFY(groups.at(1).startsWith(QStringLiteral("吧八仈巴叭扒朳玐夿岜芭疤")));
        QVERIFY(groups.at(1).endsWith(QStringLiteral("柨布B")));
        // The seventh group is the short C group used by the 窗创 row above.
        QCOMPARE(groups.at(6), QStringLiteral("窗窻傸创創C"));
    }

    // The index gives exactly what searching the table text gives, for every character in it.
    void indexMatchesTableRule()
    {
        const QString table = rz::FromGbk(resource(QStringLiteral(":/pinyin/initials.txt")));
        const rz::PinyinIndex &index = rz::BuiltInPinyinIndex();
        QSet<QChar> done;
        // Each distinct character of the file is compared once, including letters, commas and
        // CRLF, which both sides return unchanged.
        for (QChar c : table) {
            if (done.contains(c))
                continue;
            done.insert(c);
            QCOMPARE(index.initialOf(c), scanInitial(table, c));
        }
    }

    void firstOccurrenceDecides_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString twice = QStringLiteral("甲乙A,乙丙B,\r\n");
        // 乙 sits in both the A and B groups; the earlier group wins, so it reads A.
        QTest::newRow("earlier group wins") << twice << QStringLiteral("甲乙丙") << QStringLiteral("AAB");
        QTest::newRow("letters are not looked up") << twice << QStringLiteral("AB,") << QStringLiteral("AB,");
        // 乙 follows the last comma, so no letter closes its group and it stays itself.
        QTest::newRow("after the last comma") << QStringLiteral("甲A,乙") << QStringLiteral("甲乙") << QStringLiteral("A乙");
        QTest::newRow("empty table") << QString() << QStringLiteral("甲") << QStringLiteral("甲");
        // clang-format on
    }

    void firstOccurrenceDecides()
    {
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(rz::PinyinIndex(table).initialsOf(text), expected);
    }

    void polyphonicList()
    {
        const QByteArray bytes = resource(QStringLiteral(":/pinyin/polyphonic.txt"));
        // The byte size and the tail pin the resource; the trailing NULs and CRLF are not counted
        // among the list's characters.
        QCOMPARE(bytes.size(), 1220);
        QCOMPARE(bytes.right(6), QByteArray("\x00\x00\x00\r\n\x00", 6));

        const QString &list = rz::PolyphonicCharacters();
        QCOMPARE(list.size(), 607);
        QVERIFY(list.startsWith(QStringLiteral("阿腌挨拗蚌炮剥暴奔泌")));
        QVERIFY(list.endsWith(QStringLiteral("抷拁趵")));
        // 强 is listed twice, so 607 entries hold 606 distinct characters.
        QCOMPARE(list.count(QStringLiteral("强")), 2);
        QCOMPARE(QSet<QChar>(list.begin(), list.end()).size(), 606);
    }

    void polyphonicWarning_data()
    {
        // One row per line, as tables read best.
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("长") << QStringLiteral("长沙贸易") << true;
        QTest::newRow("北京") << QStringLiteral("北京") << false;
        // A polyphonic character anywhere in the name flags it, including the last character.
        QTest::newRow("行 at the end") << QStringLiteral("工商银行") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("ASCII") << QStringLiteral("ABC") << false;
        // clang-format on
    }

    void polyphonicWarning()
    {
        QFETCH(QString, name);
        QFETCH(bool, flagged);
        QCOMPARE(rz::ContainsPolyphonicCharacter(name), flagged);
    }
};

RZ_TEST_MAIN(TestPinyin)
#include "tst_pinyin.moc"
