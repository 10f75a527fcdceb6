// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Access SQL the group types and the answers Access gives for it, over the group's lists
// (tests/fixtures/group-jet4.sql) and the tables below: one table for every engine the dialect
// is translated for.

#include <QString>
#include <QTest>

namespace AccessCases {

using namespace Qt::StringLiterals;

// Tables beside the group's lists, in SQLite's SQL.
inline const char *tables()
{
    // Texts that differ only in letter case, and Е beside Ё, which the group's lists lack.
    return "CREATE TABLE \"Проверка\" (x TEXT(255));"
           "CREATE TABLE \"Имена & #1# True\" (\"a Mod b\" TEXT, \"it's\" TEXT);"
           "INSERT INTO \"Имена & #1# True\" VALUES ('да', 'нет');"
           "INSERT INTO \"Проверка\" VALUES ('Велина'), ('велина'), ('ВЕЛИНА'),"
           " ('Ёж'), ('ёж'), ('Еж'), ('Жук'), ('ель'), ('Ёлка');"
           // Names as Access's General order sorts them: letters first, then
           // marks (Ё is Е with one, Å is A with one), then letter case.
           "CREATE TABLE \"Порядок\" (x TEXT(255));"
           "INSERT INTO \"Порядок\" VALUES ('Федотов'), ('Ершов'), ('Zürich'),"
           " ('Артемий'), ('Фёдоров'), ('Ёлкина'), ('Berlin'), ('Артём'), ('Århus'),"
           " ('ёлкина'), ('Zurich'), ('Aarhus');"
           "CREATE TABLE \"Числа\" (n INTEGER, t TEXT(20));"
           "INSERT INTO \"Числа\" VALUES (2, 'первый'), (4, 'б'), (4, 'в'), (4, 'г'),"
           " (5, 'д'), (5, 'е'), (7, 'ж'), (9, 'з'), (NULL, 'последний');"
           // Currency amounts as the import writes them; binary sums miss them.
           "CREATE TABLE \"Стипендии\" (Код INTEGER, Фамилия TEXT(50), Сумма CURRENCY);"
           "INSERT INTO \"Стипендии\" VALUES (1, 'Колымова', 2350.75),"
           " (2, 'Пасторен', 0.2), (3, 'Гловина', 1234.5678), (4, 'Ёлкина', -0.0001),"
           " (5, 'Абрамова', 1.1), (6, 'Семёнова', NULL);"
           "CREATE TABLE \"Копейки\" (Код INTEGER, Сумма CURRENCY, Доля DOUBLE);"
           "INSERT INTO \"Копейки\" WITH RECURSIVE k(v) AS (SELECT 1 UNION ALL"
           " SELECT v + 1 FROM k WHERE v < 10) SELECT v, 0.1, 0.1 FROM k;";
}

// The rows of a data function with the columns "typed" and "access".
inline void addAnswerRows()
{

    // Text comparison ignores letter case, for Cyrillic as for Latin.
    QTest::newRow("= ignores case") << u"SELECT Код FROM [305] WHERE Имя = 'велина'"_s << u"1"_s;
    // A bare 305 would be a number and a double-quoted word a name in SQLite, so this query works
    // only if the first becomes a table name and the second a text.
    QTest::newRow("= with Ё, double quotes, bare 305")
        << u"SELECT Код FROM 305 WHERE Фамилия = \"ЁЛКИНА\""_s << u"4"_s;
    // Both conditions have to fold case: 'колымова' must drop Колымова (Код 1), and 'Ж' must match
    // the ж stored in Пол. In an answer ';' parts the rows and '|' the columns.
    QTest::newRow("<> ignores case")
        << u"SELECT Код FROM [305] WHERE Фамилия <> 'колымова' AND Пол = 'Ж' ORDER BY Код"_s
        << u"2;3;4;5;6;7;8"_s;
    // By code point Ё (U+0401) stands before А (U+0410), so a plain sort would put Ёлкина first.
    // The answer has it last, after Дмитриев.
    QTest::newRow("< with Ё before Ж")
        << u"SELECT Фамилия FROM [305] WHERE Фамилия < 'ж' ORDER BY Фамилия"_s
        << u"Абрамова;Белов;Варенов;Гарипов;Гловина;Дмитриев;Ёлкина"_s;
    QTest::newRow("ORDER BY takes Ё as Е")
        << u"SELECT Фамилия FROM [Список девочек] ORDER BY Фамилия"_s
        << u"Абрамова;Гловина;Ёлкина;Ибрагимова;Колымова;Орлова;Пасторен;Семёнова"_s;
    // Letters decide first, so ель and Ёлка (third letters ь and к) come ahead of the ж words. The
    // mark then puts Ёж above Еж. UCase makes Ёж and ёж look the same, so the answer doesn't show
    // which of the two came first.
    QTest::newRow("ORDER BY DESC")
        << u"SELECT UCase(x) FROM Проверка WHERE x LIKE '[её]%' ORDER BY x DESC"_s
        << u"ЕЛЬ;ЁЛКА;ЁЖ;ЁЖ;ЕЖ"_s;
    // UCase keeps the answer independent of which spelling stands for a group. The nine rows make
    // six groups (3+1+2+1+1+1): Велина folds over three spellings, while Еж and Ёж stay apart
    // because the mark is not folded.
    QTest::newRow("GROUP BY folds case")
        << u"SELECT UCase(x), Count(*) AS n FROM Проверка GROUP BY x ORDER BY x"_s
        << u"ВЕЛИНА|3;ЕЖ|1;ЁЖ|2;ЁЛКА|1;ЕЛЬ|1;ЖУК|1"_s;
    QTest::newRow("DISTINCT folds case")
        << u"SELECT Count(*) FROM (SELECT DISTINCT x FROM Проверка)"_s << u"6"_s;
    QTest::newRow("DISTINCT with ORDER BY")
        << u"SELECT DISTINCT Пол FROM [305] ORDER BY Пол DESC"_s << u"м;ж"_s;
    // Duplicates have to go before TOP counts its rows. Three rows share the year 1994, so cutting
    // first would leave 1995 out.
    QTest::newRow("DISTINCT TOP") << u"SELECT DISTINCT TOP 2 Год FROM [305] ORDER BY Год"_s
                                  << u"1994;1995"_s;
    QTest::newRow("Min and Max of texts")
        << u"SELECT Min(Фамилия), Max(Фамилия) FROM [305]"_s << u"Абрамова|Семёнова"_s;
    // Артём comes before Артемий because its bare letters артем are the beginning of артемий; the
    // mark is looked at only when the letters tie, as in Zurich and Zürich. Case is the last
    // tie-breaker: ёлкина, then Ёлкина.
    QTest::newRow("ORDER BY: letters, then marks, then case")
        << u"SELECT x FROM Порядок ORDER BY x"_s
        << u"Aarhus;Århus;Berlin;Zurich;Zürich;Артём;Артемий;ёлкина;Ёлкина;Ершов;Фёдоров;Федотов"_s;
    // No name in Порядок sorts after Я, so the rows come from the second condition. Århus passes x
    // < 'C' because Å counts as A with a mark, although its code point lies beyond the basic Latin
    // letters.
    QTest::newRow("ORDER BY DESC reverses all three")
        << u"SELECT x FROM Порядок WHERE x > 'Я' OR x < 'C' ORDER BY x DESC"_s
        << u"Berlin;Århus;Aarhus"_s;
    // Code points would give exactly the reverse for the three spellings of Велина, since capitals
    // have lower codes. Еж and ель are absent because LIKE 'ё%' does not take Ё as Е, unlike the
    // ordering.
    QTest::newRow("ORDER BY: small letters before capitals")
        << u"SELECT x FROM Проверка WHERE x LIKE 'в%' OR x LIKE 'ё%' ORDER BY x"_s
        << u"велина;Велина;ВЕЛИНА;ёж;Ёж;Ёлка"_s;
    // The tie test is coarser than the sort: ORDER BY sets the three spellings in a fixed order,
    // yet TOP treats them as equal and returns all three.
    QTest::newRow("TOP: texts differing in case are tied")
        << u"SELECT TOP 1 x FROM Проверка ORDER BY x"_s << u"велина;Велина;ВЕЛИНА"_s;
    // The nine are the five Latin names, Артём, Артемий and both spellings of Ёлкина, whose л is
    // below м. Ершов is out, since р follows м.
    QTest::newRow("< takes Ё as Е") << u"SELECT Count(*) FROM Порядок WHERE x < 'Ем'"_s << u"9"_s;
    // SQLite's BETWEEN finds nothing when the lower bound comes second, so the bounds have to be
    // put in order, and by the text order in which Ё is near Е.
    QTest::newRow("Between with its bounds reversed")
        << u"SELECT x FROM Порядок WHERE x BETWEEN 'Фея' AND 'Фа' ORDER BY x"_s
        << u"Фёдоров;Федотов"_s;
    // The upper bound 2 + 2 must be evaluated whole before the bounds are swapped. From 4 to 5
    // there are five rows (4, 4, 4, 5, 5). Outside 4 to 9 there is just the 2, as the Null row
    // satisfies neither form.
    QTest::newRow("Between of numbers reversed, and Not Between")
        << u"SELECT (SELECT Count(*) FROM Числа WHERE n BETWEEN 5 AND 2 + 2),"
           " (SELECT Count(*) FROM Числа WHERE n NOT BETWEEN 9 AND 4)"_s
        << u"5|1"_s;
    // As a column the test gives Access's -1 or 0: 3 lies within 1 to 4, 5 does not.
    QTest::newRow("Between shown as a value")
        << u"SELECT 3 BETWEEN 4 AND 1, 5 BETWEEN 4 AND 1"_s << u"-1|0"_s;
    QTest::newRow("Between takes Ё as Е")
        << u"SELECT x FROM Порядок WHERE x BETWEEN 'Фа' AND 'Фея' ORDER BY x"_s
        << u"Фёдоров;Федотов"_s;
    // Equality follows a stricter rule than the order: Ё is placed as Е by < and ORDER BY, but
    // 'Елкина' equals neither stored spelling of Ёлкина.
    QTest::newRow("= ignores case, not the mark")
        << u"SELECT (SELECT Count(*) FROM Порядок WHERE x = 'ЁЛКИНА'),"
           " (SELECT Count(*) FROM Порядок WHERE x = 'Елкина')"_s
        << u"2|0"_s;
    // Of the twelve names just Ёлкина and ёлкина fold together, which leaves 11. Zurich and Zürich
    // remain two values.
    QTest::newRow("GROUP BY and DISTINCT fold case only")
        << u"SELECT (SELECT Count(*) FROM (SELECT x FROM Порядок GROUP BY x)),"
           " (SELECT Count(*) FROM (SELECT DISTINCT x FROM Порядок))"_s
        << u"11|11"_s;
    // By code point ё follows е, which would swap the two results. With Ё taken as Е the fourth
    // letter decides: р in Фёдоров comes before т in Федотов, after the equal letters федо.
    QTest::newRow("Min and Max take Ё as Е")
        << u"SELECT Min(x), Max(x) FROM Порядок WHERE x > 'Ж'"_s << u"Фёдоров|Федотов"_s;
    // Aarhus, Århus and Berlin. A range of code points would miss Å.
    QTest::newRow("LIKE range holds a letter with a mark")
        << u"SELECT Count(*) FROM Порядок WHERE x LIKE '[a-b]%'"_s << u"3"_s;
    // Three spellings of Велина and one Жук make 4.
    QTest::newRow("IN ignores case")
        << u"SELECT Count(*) FROM Проверка WHERE x IN ('велина', 'ЖУК')"_s << u"4"_s;

    // LIKE with the provider's wildcards.
    QTest::newRow("LIKE % ignores case")
        << u"SELECT Код FROM [305] WHERE Фамилия LIKE 'к%' ORDER BY Код"_s << u"1;13"_s;
    QTest::newRow("LIKE _") << u"SELECT Код FROM [305] WHERE Имя LIKE '_л%' ORDER BY Код"_s
                            << u"4;6;12"_s;
    QTest::newRow("LIKE range")
        << u"SELECT Код FROM [305] WHERE Фамилия LIKE '[а-в]%' ORDER BY Код"_s << u"5;9;10"_s;
    // The code point of ё (U+0451) is outside е to ж (U+0435 to U+0436), so the range has to
    // follow the alphabet and not the codes.
    QTest::newRow("LIKE range holds Ё after Е")
        << u"SELECT Код FROM [305] WHERE Фамилия LIKE '[е-ж]%'"_s << u"4"_s;
    // The set holds small letters, so case must be folded inside the brackets as well; otherwise
    // names starting with a capital vowel would be counted.
    QTest::newRow("LIKE negated set")
        << u"SELECT Count(*) FROM [305] WHERE Имя LIKE '[^аеиоуыэюяё]%'"_s << u"8"_s;
    QTest::newRow("LIKE * is no wildcard here")
        << u"SELECT Count(*) FROM [305] WHERE Фамилия LIKE 'Кол*'"_s << u"0"_s;
    QTest::newRow("NOT LIKE") << u"SELECT Count(*) FROM [305] WHERE Фамилия NOT LIKE '%ова'"_s
                              << u"9"_s;

    // Functions.
    QTest::newRow("UCase LCase Len")
        << u"SELECT UCase(Имя), LCase(Фамилия), Len(Примечание) FROM [305] WHERE Код = 4"_s
        << u"ЮЛИЯ|ёлкина|35"_s;
    // Len must count characters and not bytes; 255 is also the longest text a Jet Text column
    // holds.
    QTest::newRow("Len of 255 letters")
        << u"SELECT Len(Примечание) FROM [305] WHERE Код = 3"_s << u"255"_s;
    QTest::newRow("Left Right &")
        << u"SELECT Left(Фамилия, 3) & '.' & Right(Имя, 2) FROM [305] WHERE Код = 1"_s
        << u"Кол.на"_s;
    QTest::newRow("Mid") << u"SELECT Mid(Фамилия, 2, 3), Mid(Фамилия, 3) FROM [305] WHERE Код = 1"_s
                         << u"олы|лымова"_s;
    QTest::newRow("Trim") << u"SELECT '[' & Trim('  а б  ') & ']'"_s << u"[а б]"_s;
    // Positions count from 1: in Колымова the о of "ова" is the sixth letter. SQLite's own instr
    // would tell ОВА from ова and give 0.
    QTest::newRow("InStr ignores case")
        << u"SELECT InStr(Фамилия, 'ОВА') FROM [305] WHERE Код = 1"_s << u"6"_s;
    // A start position shifts where the search begins but not the count: the а found at the start
    // 3 is reported as 3. The last argument 0 asks for an exact comparison, so 'b' is not in
    // 'ABC'.
    QTest::newRow("InStr with start and binary")
        << u"SELECT InStr(3, 'абаба', 'а'), InStr(1, 'ABC', 'b', 0), InStr('abc', 'x')"_s
        << u"3|0|0"_s;
    QTest::newRow("IIf on Yes/No")
        << u"SELECT IIf(Староста, 'да', 'нет') FROM [305] WHERE Код IN (1, 6) ORDER BY Код"_s
        << u"нет;да"_s;
    // The first row shows that an empty text is not Null: Примечание stays empty instead of
    // becoming 'нет', while the Null Стипендия becomes 0.
    QTest::newRow("Nz") << u"SELECT Nz(Стипендия, 0), Nz(Примечание, 'нет') FROM [305] "
                           "WHERE Код <= 2 ORDER BY Код"_s
                        << u"0|;1500.5|нет"_s;
    QTest::newRow("Nz without default is empty text")
        << u"SELECT '[' & Nz(Примечание) & ']' FROM [305] WHERE Код = 2"_s << u"[]"_s;
    // Val reads as far as the text makes a number, skips blanks between digits, understands &H (1F
    // is 31) and gives 0 where no number starts.
    QTest::newRow("Val") << u"SELECT Val('12abc'), Val(' 1 2 3'), Val('&H1F'), Val('abc')"_s
                         << u"12|123|31|0"_s;
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A plain cast would cut 3.5
    // to 3, and rounding away from zero would give 3 and -3 for 2.5 and -2.5.
    QTest::newRow("CStr CInt CLng")
        << u"SELECT CStr(Год), CInt(2.5), CInt(3.5), CInt('12'), CLng(-2.5) "
           "FROM [305] WHERE Код = 1"_s
        << u"1994|2|4|12|-2"_s;
    // Turning a number into a text uses the Russian decimal comma, while a number returned as a
    // number is shown with a point, as 1500.5 is in the Nz row above.
    QTest::newRow("CStr of a decimal writes a comma")
        << u"SELECT CStr(Стипендия) FROM [305] WHERE Код = 2"_s << u"1500,5"_s;
    QTest::newRow("Str leaves room for the sign") << u"SELECT Str(5), Str(-5)"_s << u" 5|-5"_s;
    // Access counts days from 1899-12-30, so this date is day -1; taking a date apart must work
    // for negative day numbers too.
    QTest::newRow("Year Month Day before 1900")
        << u"SELECT Year([Дата рождения]), Month([Дата рождения]), Day([Дата рождения]) "
           "FROM [305] WHERE Код = 5"_s
        << u"1899|12|29"_s;
    QTest::newRow("Year in a condition")
        << u"SELECT Count(*) FROM [305] WHERE Year([Дата рождения]) = 1995"_s << u"3"_s;
    // What counts is the boundaries crossed, not the time elapsed: one day over New Year is a
    // year, and January 31 to March 1 is two months though it lasts 29 days. 2026-12-19 is a
    // Saturday, so the next day begins a new week.
    QTest::newRow("DateDiff counts boundaries")
        << u"SELECT DateDiff('yyyy', #12/31/1994#, #1/1/1995#), DateDiff('m', #1/31/1995#, "
           "#3/1/1995#), DateDiff('d', #1995-02-27#, #1995-03-01#), DateDiff('ww', "
           "#2026-12-19#, #2026-12-20#)"_s
        << u"1|2|2|1"_s;
    // 2000 - 1899 = 101, the one difference above 100. The interval name is in double quotes here
    // and must still be read as a text.
    QTest::newRow("DateDiff for ages")
        << u"SELECT Фамилия FROM [305] WHERE DateDiff(\"yyyy\", [Дата рождения], "
           "#2000-01-01#) > 100"_s
        << u"Абрамова"_s;
    // A day the target month lacks becomes that month's last day, where SQLite's '+1 month' would
    // run on into March. The last column lands on day zero, 1899-12-30, and is still given as a
    // date.
    QTest::newRow("DateAdd keeps the month's end")
        << u"SELECT DateAdd('m', 1, #1/31/1995#), DateAdd('yyyy', 1, #2/29/1996#), "
           "DateAdd('h', 25, #1995-01-01#), DateAdd('d', 1, #12/29/1899#)"_s
        << u"1995-02-28|1997-02-28|1995-01-02 01:00:00|1899-12-30"_s;
    // The date is 1995-02-08: first quarter, day 31 + 8 = 39 of the year, and a Wednesday, which
    // is 4 when Sunday is 1.
    QTest::newRow("DatePart")
        << u"SELECT DatePart('q', [Дата рождения]), DatePart('y', [Дата рождения]), "
           "DatePart('w', [Дата рождения]) FROM [305] WHERE Код = 2"_s
        << u"1|39|4"_s;
    // Chr and Asc work with Unicode codes, 1025 being Ё. The first '|' in the answer belongs to
    // the text itself; the second parts the columns.
    QTest::newRow("Chr Asc Space")
        << u"SELECT Chr(1025) & Space(2) & '|', Asc('Ёж')"_s << u"Ё  ||1025"_s;
    QTest::newRow("DISTINCTROW on one table")
        << u"SELECT DISTINCTROW Фамилия FROM [Список мальчиков] WHERE Имя = 'Олег'"_s
        << u"Дмитриев"_s;
    // The two differ below zero: Int goes down to -3, Fix drops the fraction and leaves -2.
    QTest::newRow("Int Fix Sgn Sqr")
        << u"SELECT Int(-2.5), Fix(-2.5), Sgn(-3), Sqr(16)"_s << u"-3|-2|-1|4"_s;
    QTest::newRow("Hour Minute Second Weekday")
        << u"SELECT Hour(#1/2/1995 1:02:03 PM#), Minute(#13:02:03#), Second('1995-01-02 "
           "13:02:03'), Weekday(#1995-01-01#)"_s
        << u"13|2|3|1"_s;
    // Month 13 is January of the next year, day 0 is the last day of the month before, and the
    // two-digit year 95 means 1995.
    QTest::newRow("DateSerial rolls over")
        << u"SELECT DateSerial(1995, 13, 1), DateSerial(95, 3, 0)"_s << u"1996-01-01|1995-02-28"_s;
    QTest::newRow("Format General Date and Yes/No")
        << u"SELECT Format(#1995-01-02 13:02:03#, 'General Date'), Format(Староста, "
           "'Yes/No') FROM [305] WHERE Код = 6"_s
        << u"02.01.1995 13:02:03|Да"_s;
    // A time literal is a fraction of a day on day zero, so adding it to a date in either order
    // gives a moment. The sum must be numeric, not a joining of two texts.
    QTest::newRow("a date literal plus a time literal")
        << u"SELECT #2024-09-01# + #08:30:00#, #08:30:00# + #2024-09-01#, #2024-09-01# + 1"_s
        << u"2024-09-01 08:30:00|2024-09-01 08:30:00|2024-09-02"_s;
    // These are day numbers: noon is 0.5, six o'clock is 0.25, and 2024-09-01 is 45536, half of
    // which is 22768.
    QTest::newRow("a time literal times a number")
        << u"SELECT #12:00:00# * 2, 4 * #06:00:00#, #2024-09-01# / 2"_s << u"1|1|22768"_s;
    // The counterpart of the date sum above: quoted values stay texts even when they look like a
    // date and a time, so + joins them.
    QTest::newRow("texts still join with +")
        << u"SELECT '2024-09-01' + '08:30:00'"_s << u"2024-09-0108:30:00"_s;
    // Xor works bit by bit: 101 Xor 011 is 110, or 6. With True as -1 (all bits set) the same rule
    // gives the logical answers.
    QTest::newRow("Xor") << u"SELECT True Xor False, True Xor True, 5 Xor 3, Null Xor True"_s
                         << u"-1|0|6|NULL"_s;
    // Three rows have n = 4 and one of them has t = 'б', so that row is true on both sides and
    // drops out, leaving 2. In the last row n is Null, so its result is Null and is not counted.
    QTest::newRow("Xor of comparisons in parentheses")
        << u"SELECT (1 > 0) Xor (2 > 3), (SELECT Count(*) FROM Числа WHERE (n = 4) Xor (t = 'б'))"_s
        << u"-1|2"_s;
    // Eqv is the complement of Xor: 5 Xor 3 is 6, and Not 6 is -7.
    QTest::newRow("Eqv")
        << u"SELECT True Eqv True, True Eqv False, False Eqv False, 5 Eqv 3, Null Eqv True"_s
        << u"-1|0|-1|-7|NULL"_s;
    // a Imp b is (Not a) Or b: Not 5 is -6, and -6 Or 3 is -5. Null does not always spread: a True
    // on the right or a False on the left settles the result by itself.
    QTest::newRow("Imp")
        << u"SELECT True Imp False, False Imp True, 5 Imp 3, Null Imp True, Null Imp False,"
           " False Imp Null, True Imp Null"_s
        << u"0|-1|-5|-1|NULL|-1|NULL"_s;
    // Eqv binds first: True Eqv False is 0, and False Imp 0 is -1; the other grouping would give
    // 0. Equal operators group from the left: (False Imp False) is -1, and -1 Imp False is 0. In
    // the count the two fives fail and the Null row gives Null, which leaves 6 of 9.
    QTest::newRow("Imp after Eqv, each from the left")
        << u"SELECT False Imp True Eqv False, False Imp False Imp False, 1 Xor 1 Imp 0,"
           " (SELECT Count(*) FROM Числа WHERE (n > 4) Imp (n > 6))"_s
        << u"-1|0|-1|6"_s;
    // DCount('*') counts rows and DCount('n') skips the Null, giving 8 of 9. DAvg leaves out the
    // first row and the Null: (40 - 2) / 7.
    QTest::newRow("DSum, DCount, DLookup, DAvg, DMin, DMax over one table")
        << u"SELECT DSum('n', 'Числа'), DCount('*', 'Числа', 'n > 4'), DCount('n', 'Числа'),"
           " DLookup('t', 'Числа', 'n = 9'), DAvg('n', 'Числа', \"t <> 'первый'\"),"
           " DMin('t', 'Числа'), DMax('n', 'Числа', 'n < 7')"_s
        << u"40|4|8|з|5.42857142857143|б|5"_s;
    // The criteria arrive as a text, yet need the same translation as the query around them: 305
    // must be read as a table, and 'ёлкина' must find Ёлкина.
    QTest::newRow("DLookup in WHERE, with Access's own forms inside")
        << u"SELECT Код FROM 305 WHERE Год = DLookup(\"Год\", \"305\", \"Фамилия = 'ёлкина'\")"
           " ORDER BY Код"_s
        << u"4;9;14"_s;
    QTest::newRow("DLookup with nothing found")
        << u"SELECT Nz(DLookup('t', 'Числа', 'n = 100'), '-')"_s << u"-"_s;
    // In standard SQL a Null in the list makes an unmatched IN or NOT IN Null. Here the Null is
    // passed over, so the answers are a definite 0 and -1. The last count takes 2, 5, 5, 7 and 9;
    // the row whose own n is Null stays out.
    QTest::newRow("Null in an In list matches nothing")
        << u"SELECT 2 IN (1, Null), 2 NOT IN (1, Null), 1 IN (1, Null), 2 NOT IN (Null),"
           " (SELECT Count(*) FROM Числа WHERE n NOT IN (4, Null))"_s
        << u"0|-1|-1|-1|5"_s;
    // A tab is not a blank: Chr(9) & 'a ' loses its last space and keeps two characters.
    QTest::newRow("Trim, LTrim, RTrim take off blanks only")
        << u"SELECT '[' & Trim('  a b  ') & ']', '[' & LTrim('  a ') & ']', '[' & RTrim(' a  ') & "
           u"']',"
           " Len(Trim(Chr(9) & 'a ')), Nz(Trim(Null), 'пусто')"_s
        << u"[a b]|[a ]|[ a]|2|пусто"_s;
    // A negative argument seeds Rnd, so equal arguments repeat one number. String repeats the
    // first character of its text, hence aaa and not ababab, and takes a number as a character
    // code.
    QTest::newRow("Rnd and String")
        << u"SELECT Rnd() >= 0 AND Rnd() < 1, Rnd(-5) = Rnd(-5), Rnd(-5) <> Rnd(-6),"
           " String(3, 'ab'), String(2, 65), Len(String(0, 'x'))"_s
        << u"-1|-1|-1|aaa|AA|0"_s;
    QTest::newRow("Format with a first day of the week")
        << u"SELECT Format(1234.5, '0.0', 2), Format(#2024-09-01#, 'dd.mm.yyyy', 2, 1)"_s
        << u"1234,5|01.09.2024"_s;
    // Rounding by scaling up and back would break on the first two: 1.5E+308 times 100 overflows a
    // double, and 2.5E+20 is beyond a 64-bit integer. 0.125 goes to the even 0.12, 1e-400 is too
    // small for a double and becomes 0, and Val stops at the comma.
    QTest::newRow("Round and Val at the edges")
        << u"SELECT Round(1.5E+308, 2) = 1.5E+308, Round(-2.5E+20, 3) = -2.5E+20, Round(0.125, 2),"
           " Val('1e-400'), Val('  -12,5')"_s
        << u"-1|-1|0.12|0|-12"_s;
    // SQLite's own round takes halves away from zero and would give 3 for 2.5.
    QTest::newRow("Round to even")
        << u"SELECT Round(2.5), Round(3.5), Round(2.25, 1)"_s << u"2|4|2.2"_s;
    QTest::newRow("Format date")
        << u"SELECT Format([Дата рождения], 'dd.mm.yyyy'), Format([Дата рождения], 'Short Date') "
           "FROM [305] WHERE Код = 2"_s
        << u"08.02.1995|08.02.1995"_s;
    // The separator between thousands is a no-break space (U+00A0), written as an escape because
    // it looks like a plain one.
    QTest::newRow("Format number")
        << u"SELECT Format(Стипендия, '0.00'), Format(1234.5, '#,##0.00'), Format(5, '000') "
           "FROM [305] WHERE Код = 2"_s
        << u"1500,50|1\u00a0234,50|005"_s;
    // Rounding may add a digit: 9.999 becomes 10.00, so the mantissa must be brought back to 1,00
    // and the exponent raised by one.
    QTest::newRow("Format Scientific")
        << u"SELECT Format(37E+16, 'Scientific'), Format(-0.000123, 'Scientific'),"
           " Format(0, 'Scientific'), Format(9.999, 'Scientific')"_s
        << u"3,70E+17|-1,23E-04|0,00E+00|1,00E+01"_s;
    // The second section replaces the minus sign, so -1.5 shows as (1,5) without one; with a
    // single section the minus stays. The third section is for zero.
    QTest::newRow("Format sections") << u"SELECT Format(-1.5, '0.0;(0.0)'), Format(2, '0.0;(0.0)'),"
                                        " Format(0, '0.0;(0.0);\"ноль\"'), Format(-3, '0')"_s
                                     << u"(1,5)|2,0|ноль|-3"_s;
    QTest::newRow("Format with quoted text")
        << u"SELECT Format(5, '\"№ \"000'), Format(#1994-01-01#, 'yyyy \"год\"')"_s
        << u"№ 005|1994 год"_s;
    // E+ writes the sign of the exponent in both directions, E- just for a negative one. The zeros
    // before the point set the digits there: with 00.0 the value -1234.5 becomes -12,3e+2, its
    // exponent lowered to match.
    QTest::newRow("Format with an exponent")
        << u"SELECT Format(1234, '0.00E+00'), Format(0.00123, '0.00E-00'), Format(1234, "
           "'0.00E-00'), Format(-1234.5, '00.0e+0'), Format(0, '0.00E+00'), Format(9.999, "
           "'0.00E+00')"_s
        << u"1,23E+03|1,23E-03|1,23E03|-12,3e+2|0,00E+00|1,00E+01"_s;
    // Midnight and noon are both hour 12, so 00:15 is 12:15 am. The letters after the time keep
    // the case used in the pattern.
    QTest::newRow("Format with a 12-hour clock")
        << u"SELECT Format(#08:30#, 'h:nn a/p'), Format(#13:05#, 'hh:nn AM/PM'), "
           "Format(#00:15#, 'h:nn am/pm'), Format(#12:00#, 'h A/P')"_s
        << u"8:30 a|01:05 PM|12:15 am|12 P"_s;
    // Places are filled from the right, and surplus characters go in front: 1234567 gives
    // 12345-67. '!' fills from the left, so abc gives ab-c. An unfilled @ leaves a blank, an
    // unfilled & nothing.
    QTest::newRow("Format of texts")
        << u"SELECT Format('12345', '@@@-@@'), Format('1234567', '@@@-@@'), '[' & "
           "Format('ab', '@@@@') & ']', '[' & Format('ab', '!@@@@') & ']', Format('ab', '&&&&'),"
           " Format('Иванов', '>'), Format('ИВАНОВ', '<&'), Format('abc', '!&&-&&')"_s
        << u"123-45|12345-67|[  ab]|[ab  ]|ab|ИВАНОВ|иванов|ab-c"_s;
    // The second section serves both Null and an empty text. The number is first written as 1,5,
    // three characters, and then padded to the four places.
    QTest::newRow("Format of an empty text or Null")
        << u"SELECT Format(Null, '@;\"пусто\"'), Format('', '@;\"пусто\"'), "
           "Format('да', '@;\"пусто\"'), '[' & Format(1.5, '@@@@') & ']'"_s
        << u"пусто|пусто|да|[ 1,5]"_s;
    QTest::newRow("Format long date")
        << u"SELECT Format(#1994-01-01#, 'Long Date')"_s << u"1 января 1994 г."_s;

    // Operators and literals.
    QTest::newRow("& joins") << u"SELECT Фамилия & ' ' & Имя FROM [305] WHERE Код = 1"_s
                             << u"Колымова Велина"_s;
    // SQLite's || gives Null if either side is Null, so & cannot be passed through as it stands;
    // the next row holds the exception, where both sides are Null.
    QTest::newRow("& treats one Null as empty")
        << u"SELECT '№' & Код & ':' & Стипендия FROM [305] WHERE Код = 1"_s << u"№1:"_s;
    QTest::newRow("& of Nulls is Null") << u"SELECT Null & Null"_s << u"NULL"_s;
    // In SQLite || binds tighter than +, the opposite of Access, so the sum 1994 + 1 has to be
    // kept together before it is joined.
    QTest::newRow("& ranks below +")
        << u"SELECT 'Год: ' & Год + 1 FROM [305] WHERE Код = 1"_s << u"Год: 1995"_s;
    QTest::newRow("& in a condition")
        << u"SELECT Код FROM [305] WHERE Фамилия & ' ' & Имя = 'ким артём'"_s << u"13"_s;
    QTest::newRow("+ joins texts")
        << u"SELECT Фамилия + ' ' + Имя FROM [305] WHERE Код = 1"_s << u"Колымова Велина"_s;
    QTest::newRow("+ with Null is Null")
        << u"SELECT Фамилия + Стипендия FROM [305] WHERE Код = 1"_s << u"NULL"_s;
    // A number on one side makes + add, so '1' + 2 is 3. The / must not become SQLite's
    // whole-number division, which would turn 7 / 2 into 3.
    QTest::newRow("+ - / of numbers")
        << u"SELECT '1' + 2, 7 / 2, Год - 1, 6 / 3, Стипендия / 2 FROM [305] WHERE Код = 2"_s
        << u"3|3.5|1994|2|750.25"_s;
    QTest::newRow("dates take and give days")
        << u"SELECT #1995-01-10# - #1995-01-01#, #1995-01-01# + 1, #1995-03-01# - 1, "
           "1 + #12/31/1899#"_s
        << u"9|1995-01-02|1995-02-28|1900-01-01"_s;
    // The product comes first: 1825 days back from 2000-01-01 is 1995-01-02, because 1996 is a
    // leap year.
    QTest::newRow("date arithmetic in a condition")
        << u"SELECT Count(*) FROM [305] WHERE [Дата рождения] > #2000-01-01# - 365 * 5"_s
        << u"10"_s;
    QTest::newRow("Mod") << u"SELECT Год Mod 10 FROM [305] WHERE Код = 1"_s << u"4"_s;
    // SQLite ranks % level with *, which would give (10 % 3) * 2 = 2. Here 10 Mod 6 is 4, and 1 +
    // (6 Mod 4) is 3.
    QTest::newRow("Mod ranks below *") << u"SELECT 10 Mod 3 * 2, 1 + 2 * 3 Mod 4"_s << u"4|3"_s;
    // The operands are rounded to whole numbers first, so 5.5 Mod 2 is 6 Mod 2, or 0.
    QTest::newRow("Mod rounds and keeps the sign")
        << u"SELECT -7 Mod 3, 5.5 Mod 2, 7 \\ 2"_s << u"-1|0|3"_s;
    // ^ ranks above the minus sign, so -2 ^ 2 is -(2 ^ 2), and it groups from the left: (2 ^ 3) ^
    // 2 is 64, not 512.
    QTest::newRow("^") << u"SELECT 2 ^ 3, -2 ^ 2, 2 ^ 3 ^ 2"_s << u"8|-4|64"_s;
    QTest::newRow("True False") << u"SELECT True, False"_s << u"-1|0"_s;
    QTest::newRow("comparisons as values are -1 and 0")
        << u"SELECT Фамилия LIKE 'к%', Год > 1995, Примечание Is Null AS Пусто, Год "
           "FROM [305] WHERE Код = 1"_s
        << u"-1|0|0|1994"_s;
    QTest::newRow("= True") << u"SELECT Код FROM [305] WHERE Староста = True"_s << u"6"_s;
    QTest::newRow("= -1") << u"SELECT Код FROM [305] WHERE Староста = -1"_s << u"6"_s;
    QTest::newRow("NOT on Yes/No")
        << u"SELECT Count(*) FROM [305] WHERE NOT Староста AND Пол = 'м'"_s << u"6"_s;
    QTest::newRow("date literal ISO")
        << u"SELECT Код FROM [305] WHERE [Дата рождения] = #1994-01-01#"_s << u"1"_s;
    QTest::newRow("date literal before 1900")
        << u"SELECT Код FROM [305] WHERE [Дата рождения] < #1/1/1900#"_s << u"5"_s;
    // With slashes the month comes first: the range starts on February 1, not January 2.
    QTest::newRow("date literal BETWEEN")
        << u"SELECT Код FROM [305] WHERE [Дата рождения] BETWEEN #2/1/1995# AND #12/31/1995# "
           "ORDER BY Код"_s
        << u"2;7;12"_s;
    // Everything in this text would be rewritten outside quotes, so translation has to skip
    // literals whole.
    QTest::newRow("literal contents untouched")
        << u"SELECT 'a & b Mod True #x# [y] \"z\"'"_s << u"a & b Mod True #x# [y] \"z\""_s;
    QTest::newRow("quotes inside quotes")
        << u"SELECT \"It's\" & 'a''b' & \"c\"\"d\""_s << u"It'sa'bc\"d"_s;
    QTest::newRow("apostrophes from the file")
        << u"SELECT Код FROM [305] WHERE Примечание = \"Строка с 'апострофом' и \"\"кавычками\"\"\""_s
        << u"4"_s;
    QTest::newRow("names in brackets untouched")
        << u"SELECT [a Mod b] & [it's] FROM [Имена & #1# True]"_s << u"данет"_s;
    QTest::newRow("brackets and qualified names")
        << u"SELECT [305].[Фамилия], [Дата рождения] FROM [305] WHERE [305].Код = 5"_s
        << u"Абрамова|1899-12-29"_s;
    // "305." also looks like the start of a decimal number, so the name has to be recognised by
    // the dot and column that follow.
    QTest::newRow("table named by digits qualifies a column")
        << u"SELECT 305.Фамилия FROM 305 WHERE 305.Код = 2"_s << u"Пасторен"_s;
    QTest::newRow("empty text is not Null")
        << u"SELECT Count(*) FROM [305] WHERE Примечание = ''"_s << u"1"_s;
    QTest::newRow("Is Null") << u"SELECT Код FROM [305] WHERE Примечание Is Null"_s << u"2"_s;
    QTest::newRow("IsNull function")
        << u"SELECT IsNull(Примечание) FROM [305] WHERE Код <= 2 ORDER BY Код"_s << u"0;-1"_s;

    // TOP keeps the rows that tie with the last one.
    QTest::newRow("TOP") << u"SELECT TOP 3 Фамилия FROM [305] ORDER BY Год, Фамилия"_s
                         << u"Гарипов;Колымова;Семёнова"_s;
    QTest::newRow("TOP without ORDER BY") << u"SELECT TOP 2 Код FROM [305]"_s << u"1;2"_s;
    // Names SQLite also knows mean what they mean in Access.
    QTest::newRow("Log is the natural logarithm")
        << u"SELECT Round(Log(100), 10), Log(1)"_s << u"4.605170186|0"_s;
    // SQLite's hex gives the bytes of its argument as text, which for 255 would be 323535.
    // Negative numbers appear as 32-bit Longs.
    QTest::newRow("Hex and Oct") << u"SELECT Hex(255), Hex('16'), Hex(-1), Oct(8), Oct(0)"_s
                                 << u"FF|10|FFFFFFFF|10|0"_s;
    QTest::newRow("Hex of Null is Null") << u"SELECT Nz(Hex(Null), 'пусто')"_s << u"пусто"_s;
    QTest::newRow("Replace ignores case")
        << u"SELECT Replace('Кот и КОТ, но не кит', 'кот', 'пёс')"_s << u"пёс и пёс, но не кит"_s;
    // The result begins at the start position, so the first a is lost: bcabcabc, with one b
    // replaced, gives xcabcabc.
    QTest::newRow("Replace from a start, a number of times")
        << u"SELECT Replace('abcabcabc', 'B', 'x', 2, 1)"_s << u"xcabcabc"_s;
    QTest::newRow("Replace comparing binary")
        << u"SELECT Replace('aAa', 'a', 'x', 1, -1, 0)"_s << u"xAx"_s;
    // Up to four hex digits are read as a 16-bit Integer, so FFFF is -1, as is the octal 177777
    // with the same bits. 10000 needs a Long and stays 65536.
    QTest::newRow("Val reads &H and &O as Integer and Long")
        << u"SELECT Val('&HFFFF'), Val('&HFFFFFFFF'), Val('&H10000'), Val('&O177777')"_s
        << u"-1|-1|65536|-1"_s;
    QTest::newRow("Abs Atn Sin Cos Tan Exp")
        << u"SELECT Abs(-3), Abs('-2,5'), Atn(0), Sin(0), Cos(0), Tan(0), Exp(0)"_s
        << u"3|2.5|0|0|1|0|1"_s;
    // 1.1 as a Single is not exactly 1.1, and widening it to a double would show the extra digits.
    // 16777217 is 2^24 + 1, which a Single cannot hold.
    QTest::newRow("CSng keeps the digits a Single shows")
        << u"SELECT CSng(1.1), CSng('2,5'), CSng(16777217)"_s << u"1.1|2.5|16777216"_s;
    QTest::newRow("CBool") << u"SELECT CBool(5), CBool(0), CBool('True'), CBool('0'), CBool(-0.5)"_s
                           << u"-1|0|-1|0|-1"_s;
    QTest::newRow("CCur rounds to four places")
        << u"SELECT CCur(1.23456), CCur('7'), CCur('2,5')"_s << u"1.2346|7|2.5"_s;
    QTest::newRow("Yes, No, On and Off")
        << u"SELECT Yes, No, Off, (SELECT Count(*) FROM [305] WHERE Староста = On),"
           " (SELECT Count(*) FROM [305] WHERE Староста = No)"_s
        << u"-1|0|0|1|13"_s;
    // SQLite starts a comment at "--" and would be left with Год = 1996. The two signs have to be
    // kept apart so that the value is 1997.
    QTest::newRow("-- is minus minus")
        << u"SELECT Код FROM [305] WHERE Год = 1996--1"_s << u"4;9;14"_s;

    // More of Access's functions.
    QTest::newRow("Weekday and DatePart with the first day of the week")
        << u"SELECT Weekday(#2024-09-01#), Weekday(#2024-09-01#, 2), Weekday(#2024-09-02#, 2),"
           " Weekday(#2024-09-01#, 0), DatePart('w', #2024-09-01#, 2),"
           " DatePart('ww', #2024-01-07#), DatePart('ww', #2024-01-07#, 2)"_s
        << u"1|7|1|7|7|2|1"_s;
    QTest::newRow("IsNumeric and IsDate")
        << u"SELECT IsNumeric('12,5'), IsNumeric('abc'), IsNumeric(Null), IsNumeric(7),"
           " IsDate('2024-09-01'), IsDate('01.09.2024'), IsDate('31.02.2024'), IsDate(Null)"_s
        << u"-1|0|0|-1|-1|-1|0|0"_s;
    // 45536.5 is noon of day 45536. A moment at midnight is written as a date alone, a value on
    // day zero as a time alone; 90 minutes carry over into the hour.
    QTest::newRow("CDate, DateValue and TimeSerial")
        << u"SELECT CDate('01.09.2024'), CDate('2024-09-01 08:30'), CDate(45536.5),"
           " DateValue('2024-09-01 08:30:00'), TimeSerial(8, 30, 0), TimeSerial(0, 90, 0)"_s
        << u"2024-09-01|2024-09-01 08:30:00|2024-09-01 12:00:00|2024-09-01|08:30:00|01:30:00"_s;
    // With no choice at that index or no true condition the result is Null, which Nz makes
    // visible.
    QTest::newRow("Choose and Switch")
        << u"SELECT Choose(2, 'а', 'б', 'в'), Nz(Choose(4, 'а', 'б'), 'нет'),"
           " Switch(1 > 2, 'x', 2 > 1, 'y'), Nz(Switch(False, 1), 'нет')"_s
        << u"б|нет|y|нет"_s;
    // The search runs backwards but the position is counted from the left. Starting at 4 it sees
    // abca and finds the b at 2.
    QTest::newRow("InStrRev")
        << u"SELECT InStrRev('abcabc', 'b'), InStrRev('abcabc', 'B'), InStrRev('abcabc', 'b', 4),"
           " InStrRev('abc', 'x'), InStrRev('abcabc', 'B', -1, 0)"_s
        << u"5|5|2|0|0"_s;
    // With 0 the comparison goes by code, where small letters are above capitals, hence 1. Ёж and
    // Еж differ even when case is ignored.
    QTest::newRow("StrComp")
        << u"SELECT StrComp('абв', 'АБВ'), StrComp('абв', 'АБВ', 0), StrComp('Ёж', 'Еж'),"
           " StrComp('а', 'б'), Nz(StrComp(Null, 'а'), 'пусто')"_s
        << u"0|1|1|-1|пусто"_s;
    QTest::newRow("MonthName and WeekdayName")
        << u"SELECT MonthName(9), MonthName(9, True), WeekdayName(1), WeekdayName(1, True, 2)"_s
        << u"Сентябрь|сен|воскресенье|Пн"_s;

    // Currency is a count of ten-thousandths: sums, differences and products with whole
    // numbers are exact; a Double column stays binary, as in Access.
    QTest::newRow("Currency sum") << u"SELECT Sum(Сумма) FROM Стипендии"_s << u"3586.6177"_s;
    QTest::newRow("Currency sum compared")
        << u"SELECT Sum(Сумма) = 3586.6177, Sum(Сумма) >= 3586.6177 FROM Стипендии"_s << u"-1|-1"_s;
    // Ten times 0.1 added as doubles gives 0.9999999999999999, and the group would be dropped; ten
    // times 1000 ten-thousandths is exactly 1.
    QTest::newRow("Currency sum in HAVING")
        << u"SELECT Count(*) FROM Копейки HAVING Sum(Сумма) >= 1"_s << u"10"_s;
    QTest::newRow("Currency sum joined to a text")
        << u"SELECT 'Итого: ' & Sum(Сумма) FROM Копейки"_s << u"Итого: 1"_s;
    QTest::newRow("Double sum stays binary") << u"SELECT Sum(Доля) >= 1 FROM Копейки"_s << u"0"_s;
    // In doubles 0.2 * 3 is 0.6000000000000001 and would match no row; as ten-thousandths 2000 * 3
    // = 6000 is exact.
    QTest::newRow("Currency times a whole number")
        << u"SELECT Фамилия FROM Стипендии WHERE Сумма * 3 = 0.6"_s << u"Пасторен"_s;
    QTest::newRow("whole number times Currency, in the SELECT list")
        << u"SELECT 3 * Сумма, Сумма * 2 + 1 FROM Стипендии WHERE Код = 2"_s << u"0.6|1.4"_s;
    QTest::newRow("Currency plus and minus Currency")
        << u"SELECT Фамилия FROM Стипендии WHERE Сумма + Сумма = 2.2 AND Сумма - CCur(0.1) = 1"_s
        << u"Абрамова"_s;
    QTest::newRow("Currency plus Currency, exact where doubles are not")
        << u"SELECT Count(*) FROM Копейки WHERE Сумма + Сумма + Сумма = 0.3"_s << u"10"_s;
    QTest::newRow("Double plus Double stays binary")
        << u"SELECT Count(*) FROM Копейки WHERE Доля + Доля + Доля = 0.3"_s << u"0"_s;
    // The full product is 1524157.65279684; the result is Currency again and is rounded to four
    // places.
    QTest::newRow("Currency times Currency")
        << u"SELECT Сумма * Сумма FROM Стипендии WHERE Код = 3"_s << u"1524157.6528"_s;
    QTest::newRow("Currency column itself")
        << u"SELECT Сумма, Стипендии.Сумма FROM Стипендии WHERE Код = 3"_s
        << u"1234.5678|1234.5678"_s;
    // The text is read as a number, with a comma or a point and with blanks around it.
    QTest::newRow("Currency compared with a text of digits")
        << u"SELECT Фамилия FROM Стипендии WHERE Сумма = '1,1' OR Сумма = ' 0.2 '"_s
        << u"Пасторен;Абрамова"_s;
    // CStr gives a plain text, 1,1, which differs from '1,10' character by character. Against the
    // number 1.1 that text is read as a number and matches.
    QTest::newRow("a text made of Currency compares as a text, with a number as a number")
        << u"SELECT IIf(CStr(Сумма) = '1,10', 1, 0), IIf(CStr(Сумма) = 1.1, 1, 0), "
           "IIf(CStr(Сумма) = '1,1', 1, 0) FROM Стипендии WHERE Код = 5"_s
        << u"0|1|1"_s;
    // One side is exactly 0.3 and the other 0.30000000000000004, so none of the ten rows match.
    QTest::newRow("Currency compared with a Double")
        << u"SELECT Count(*) FROM Копейки WHERE Сумма * 3 = Доля * 3"_s << u"0"_s;
    // A comparison handed to a function is True or False there too: -1 or 0.
    QTest::newRow("Sum of a comparison counts True as -1")
        << u"SELECT Sum(Пол = 'ж'), Sum(Пол = 'м'), Abs(1 = 1), IIf(1 = 2, 'да', 'нет') "
           "FROM [305]"_s
        << u"-8|-6|1|нет"_s;
    QTest::newRow("Currency sum per group")
        << u"SELECT Код Mod 2, Sum(Сумма) FROM Стипендии GROUP BY Код Mod 2 ORDER BY 1"_s
        << u"0|0.1999;1|3586.4178"_s;

    // Access's aggregates beyond SQLite's.
    QTest::newRow("First and Last take the first and last record, Null too")
        << u"SELECT First(n), Last(n), First(t), Last(t) FROM Числа"_s
        << u"2|NULL|первый|последний"_s;
    // The mean is 5 and the squared deviations add up to 32: over 8 values that is 4, over 7 it is
    // 32/7. CLng and Round take off the binary remainder.
    QTest::newRow("variance and deviation of a sample and of the whole")
        << u"SELECT VarP(n), StDevP(n), CLng(Var(n) * 7), Round(StDev(n), 12) FROM Числа"_s
        << u"4|2|32|2.138089935299"_s;
    // The sample forms divide by the count less one, here zero, so they give Null; the forms for
    // the whole give 0.
    QTest::newRow("deviation of one value")
        << u"SELECT StDev(n), Var(n), StDevP(n), VarP(n) FROM Числа WHERE n = 9"_s
        << u"NULL|NULL|0|0"_s;
    QTest::newRow("First per group")
        << u"SELECT n, First(t), Last(t), Count(*) FROM Числа WHERE n < 5 GROUP BY n ORDER BY n"_s
        << u"2|первый|первый|1;4|б|г|3"_s;

    QTest::newRow("a sum of many terms")
        << u"SELECT 1"_s + QString(u" + 1"_s).repeated(299) << u"300"_s;
    // SQLite by default refuses expressions nested deeper than 1000 levels, and a chain grouped
    // from the left adds a level per term. The added pairs cancel out, so the row with n = 9
    // remains.
    QTest::newRow("a sum of 1500 terms, inside a condition")
        << u"SELECT Count(*) FROM Числа WHERE n + 0"_s + QString(u" - 1 + 1"_s).repeated(749)
            + u" = 9"_s
        << u"1"_s;
    QTest::newRow("many texts joined")
        << u"SELECT Len('a'"_s + QString(u" & 'a'"_s).repeated(499) + u')' << u"500"_s;
    // The 201 Nulls count as empty because texts stand among them, so the length is that of the
    // 200 letters.
    QTest::newRow("many texts joined, Null among them")
        << u"SELECT Len(Null"_s + QString(u" & 'a' & Null"_s).repeated(200) + u')' << u"200"_s;
    // 7 Mod 4 is 3, so the sum is 4 + 199 * 3 = 601.
    QTest::newRow("many terms with Mod and ^")
        << u"SELECT 2 ^ 2"_s + QString(u" + 7 Mod 4"_s).repeated(199) << u"601"_s;
    QTest::newRow("TOP keeps ties")
        << u"SELECT Count(*) FROM (SELECT TOP 2 Фамилия FROM [305] ORDER BY Год)"_s << u"3"_s;
    QTest::newRow("TOP keeps ties, descending")
        << u"SELECT Count(*) FROM (SELECT TOP 4 Код FROM [305] ORDER BY Год DESC)"_s << u"5"_s;
    // A quarter of the 14 rows is 3.5, which becomes 4.
    QTest::newRow("TOP PERCENT rounds up")
        << u"SELECT TOP 25 PERCENT Код FROM [305] ORDER BY Код"_s << u"1;2;3;4"_s;
    // The 1 means the first column. Taken as a constant it would make all rows tie.
    QTest::newRow("TOP ordered by column number")
        << u"SELECT TOP 1 Фамилия FROM [305] ORDER BY 1"_s << u"Абрамова"_s;
    QTest::newRow("TOP with WHERE and GROUP BY")
        << u"SELECT TOP 1 Пол, Count(*) AS n FROM [305] WHERE Год > 1994 GROUP BY Пол "
           "ORDER BY Count(*) DESC"_s
        << u"ж|6"_s;
    // Line breaks must serve as blanks, also right after the bare 305, where the table name ends.
    QTest::newRow("TOP on several lines, as the query window builds it")
        << u"SELECT TOP 2 Фамилия, Год\nFROM 305\nWHERE Год>1995\nORDER BY Фамилия\n"_s
        << u"Абрамова|1998;Белов|1998"_s;
}

} // namespace AccessCases
