// SPDX-License-Identifier: GPL-3.0-or-later
// The one SQL lexer in both dialects: what a quote, a minus, a hash, a dot or a letter past
// ASCII starts in SQLite's SQL and in the Access SQL the group types.
#include "data/access/sqllexer.h"

#include <QTest>

using namespace Qt::StringLiterals;
using SqlLexer::Dialect;
using Kind = SqlLexer::Lexeme::Kind;

// Makes the dialect usable as a QVariant-backed test column for addColumn and QFETCH. The macro
// has to stand at global scope, so it cannot move into the unnamed namespace below.
Q_DECLARE_METATYPE(SqlLexer::Dialect)

namespace {

// There is no default case: a kind missing from the switch yields an empty name, so its entry
// reads ":text" and matches none of the expected lists.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Space:
        return u"space"_s;
    case Kind::Comment:
        return u"comment"_s;
    case Kind::Word:
        return u"word"_s;
    case Kind::Number:
        return u"number"_s;
    case Kind::String:
        return u"string"_s;
    case Kind::Name:
        return u"name"_s;
    case Kind::Date:
        return u"date"_s;
    case Kind::Symbol:
        return u"symbol"_s;
    }
    return {};
}

// Every lexeme but blanks as "kind:text", an unclosed one marked with "!".
QStringList lexemes(const QString &sql, Dialect dialect)
{
    QStringList out;
    qsizetype at = 0;
    while (at < sql.size()) {
        const SqlLexer::Lexeme lexeme = SqlLexer::next(sql, at, dialect);
        // A lexeme that does not move past its start would keep the loop running forever. The
        // entries gathered so far are dropped for a single message with the offset, so the row
        // fails and shows where.
        if (lexeme.end <= at)
            return {u"no progress at %1"_s.arg(at)};
        // Blanks are dropped but still advance the position. The text keeps its delimiters, so an
        // unclosed #2 comes out as "date:#2!".
        if (lexeme.kind != Kind::Space)
            out << kindName(lexeme.kind) + u':' + sql.mid(lexeme.begin, lexeme.end - lexeme.begin)
                    + (lexeme.closed ? QString() : u"!"_s);
        at = lexeme.end;
    }
    return out;
}

} // namespace

// Qt Test pairs the slots by name: lexemes_data() fills the table, then lexemes() runs once for
// each row.
class TestSqlLexer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lexemes_data()
    {
        // Column names and types must match the QFETCH calls in lexemes(), and each row streams
        // its values in this order.
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        const Dialect S = Dialect::Sqlite;
        const Dialect A = Dialect::Access;

        // The newline ends the comment without being part of it; it is a blank, so it leaves no
        // entry before the 3.
        QTest::newRow("sqlite: -- is a comment to the line's end")
            << S << u"1--2\n3"_s << QStringList{u"number:1"_s, u"comment:--2"_s, u"number:3"_s};
        QTest::newRow("access: -- is two minus signs")
            << A << u"1--2"_s
            << QStringList{u"number:1"_s, u"symbol:-"_s, u"symbol:-"_s, u"number:2"_s};
        QTest::newRow("sqlite: /* */ is a comment, unclosed to the end")
            << S << u"a /* b */ c /* d"_s
            << QStringList{u"word:a"_s, u"comment:/* b */"_s, u"word:c"_s, u"comment:/* d!"_s};
        QTest::newRow("access: /* is a division and a star")
            << A << u"a /* b"_s
            << QStringList{u"word:a"_s, u"symbol:/"_s, u"symbol:*"_s, u"word:b"_s};
        QTest::newRow("sqlite: double quotes name, doubled inside")
            << S << u"\"a\"\"b\" 'c''d'"_s << QStringList{u"name:\"a\"\"b\""_s, u"string:'c''d'"_s};
        QTest::newRow("access: double quotes are a text, doubled inside")
            << A << u"\"a\"\"b\" 'c''d'"_s
            << QStringList{u"string:\"a\"\"b\""_s, u"string:'c''d'"_s};
        // The first ] closes the name, so the second is a symbol of its own and b an ordinary
        // word.
        QTest::newRow("both: brackets name without doubling")
            << A << u"[a]]b]"_s
            << QStringList{u"name:[a]"_s, u"symbol:]"_s, u"word:b"_s, u"symbol:]"_s};
        QTest::newRow("sqlite: backquotes double, access: they do not")
            << S << u"`a``b`"_s << QStringList{u"name:`a``b`"_s};
        QTest::newRow("access: backquotes end at the next one")
            << A << u"`a``b`"_s << QStringList{u"name:`a`"_s, u"name:`b`"_s};
        QTest::newRow("access: #date#")
            << A << u"x = #1/31/2010# #2"_s
            << QStringList{u"word:x"_s, u"symbol:="_s, u"date:#1/31/2010#"_s, u"date:#2!"_s};
        QTest::newRow("sqlite: # is a symbol")
            << S << u"#1#"_s << QStringList{u"symbol:#"_s, u"number:1"_s, u"symbol:#"_s};
        // A dot joins the number when a digit follows, as in 1.5. In 2.e3 a letter follows, so the
        // number stops at 2 and e3 is a word, not an exponent.
        QTest::newRow("access: 305.Фамилия is a number, a dot and a name")
            << A << u"305.Фамилия 305.[Имя] 1.5 2.e3"_s
            << QStringList{u"number:305"_s, u"symbol:."_s,   u"word:Фамилия"_s, u"number:305"_s,
                           u"symbol:."_s,   u"name:[Имя]"_s, u"number:1.5"_s,   u"number:2"_s,
                           u"symbol:."_s,   u"word:e3"_s};
        // An e needs digits after it, optionally signed, to count as an exponent; 7e therefore
        // splits into 7 and the word e.
        QTest::newRow("access: exponents and a leading dot")
            << A << u"1e5 1.5E-3 .5 7e"_s
            << QStringList{u"number:1e5"_s, u"number:1.5E-3"_s, u"number:.5"_s, u"number:7"_s,
                           u"word:e"_s};
        QTest::newRow("sqlite: a number runs through letters and dots")
            << S << u"0x1F 12abc 1.2.3"_s
            << QStringList{u"number:0x1F"_s, u"number:12abc"_s, u"number:1.2.3"_s};
        // The sign № is past ASCII but is not a letter, which is what sets the dialects apart here
        // and in the next row.
        QTest::newRow("sqlite: characters past ASCII start words, access: only letters")
            << S << u"№1"_s << QStringList{u"word:№1"_s};
        QTest::newRow("access: № is a symbol")
            << A << u"№1"_s << QStringList{u"symbol:№"_s, u"number:1"_s};
        QTest::newRow("both: unclosed text runs to the end")
            << A << u"'abc"_s << QStringList{u"string:'abc!"_s};
        QTest::newRow("words take digits, underscores and dollars")
            << A << u"a_1$b(c)"_s
            << QStringList{u"word:a_1$b"_s, u"symbol:("_s, u"word:c"_s, u"symbol:)"_s};
    }

    void lexemes()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        // The leading :: is needed because the slot of the same name hides the free function.
        QCOMPARE(::lexemes(sql, dialect), expected);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestSqlLexer)
#include "tst_sqllexer.moc"
