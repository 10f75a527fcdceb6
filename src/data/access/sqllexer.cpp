// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/sqllexer.h"

namespace SqlLexer {

namespace {

// Index just past the closing character; with doubling, a doubled one stands for itself.
qsizetype skipQuoted(QStringView sql, qsizetype i, QChar close, bool doubling, bool &closed)
{
    const qsizetype n = sql.size();
    ++i;
    while (i < n) {
        if (sql[i] == close) {
            if (doubling && i + 1 < n && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            closed = true;
            return i + 1;
        }
        ++i;
    }
    closed = false;
    return n;
}

// SQLite reads a number as far as letters, digits and dots go (1e5, 0x1F); the engine says
// what it makes of it.
qsizetype sqliteNumberEnd(QStringView sql, qsizetype i)
{
    while (i < sql.size() && (sql[i].isLetterOrNumber() || sql[i] == u'.'))
        ++i;
    return i;
}

// Access reads digits, a fraction and an exponent; a dot before a name or a bracket ends the
// number, so that 305.Фамилия is the table 305 and its column.
qsizetype accessNumberEnd(QStringView sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const bool startsWithDot = sql[i] == u'.';
    while (i < n && sql[i].isDigit())
        ++i;
    if (!startsWithDot && i + 1 < n && sql[i] == u'.'
        && (isWordStart(sql[i + 1], Dialect::Access) || sql[i + 1] == u'['))
        return i;
    if (i < n && sql[i] == u'.') {
        ++i;
        while (i < n && sql[i].isDigit())
            ++i;
    }
    if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
        qsizetype e = i + 1;
        if (e < n && (sql[e] == u'+' || sql[e] == u'-'))
            ++e;
        if (e < n && sql[e].isDigit()) {
            i = e;
            while (i < n && sql[i].isDigit())
                ++i;
        }
    }
    return i;
}

} // namespace

bool isWordStart(QChar c, Dialect dialect)
{
    if (dialect == Dialect::Sqlite)
        return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
    return c.isLetter() || c == u'_';
}

bool isWordPart(QChar c, Dialect dialect)
{
    if (dialect == Dialect::Sqlite)
        return isWordStart(c, dialect) || c.isDigit() || c == u'$';
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

Lexeme next(QStringView sql, qsizetype at, Dialect dialect)
{
    const qsizetype n = sql.size();
    const QChar c = sql[at];
    const bool access = dialect == Dialect::Access;
    Lexeme lexeme;
    lexeme.begin = at;
    qsizetype i = at;
    using Kind = Lexeme::Kind;
    if (c.isSpace()) {
        lexeme.kind = Kind::Space;
        while (i < n && sql[i].isSpace())
            ++i;
    } else if (!access && c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
        lexeme.kind = Kind::Comment;
        while (i < n && sql[i] != u'\n')
            ++i;
    } else if (!access && c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        lexeme.kind = Kind::Comment;
        const qsizetype close = sql.indexOf(QStringView(u"*/"), i + 2);
        lexeme.closed = close >= 0;
        i = close < 0 ? n : close + 2;
    } else if (c == u'\'' || (access && c == u'"')) {
        lexeme.kind = Kind::String;
        i = skipQuoted(sql, i, c, true, lexeme.closed);
    } else if (c == u'"' || c == u'`') {
        lexeme.kind = Kind::Name;
        // SQLite doubles a quote inside a quoted name; Access has no way to.
        i = skipQuoted(sql, i, c, !access, lexeme.closed);
    } else if (c == u'[') {
        lexeme.kind = Kind::Name;
        i = skipQuoted(sql, i, u']', false, lexeme.closed);
    } else if (access && c == u'#') {
        lexeme.kind = Kind::Date;
        i = skipQuoted(sql, i, u'#', false, lexeme.closed);
    } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
        lexeme.kind = Kind::Number;
        i = access ? accessNumberEnd(sql, i) : sqliteNumberEnd(sql, i);
    } else if (isWordStart(c, dialect)) {
        lexeme.kind = Kind::Word;
        while (i < n && isWordPart(sql[i], dialect))
            ++i;
    } else {
        lexeme.kind = Kind::Symbol;
        ++i;
    }
    lexeme.end = i;
    return lexeme;
}

} // namespace SqlLexer
