// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sqltext.h"

using namespace Qt::StringLiterals;

// Quotes names for the program's own statements and judges a typed query by its tokens.
// tokenizeSql turns the lexer's output into tokens with their offsets and parenthesis depth;
// plainSelectObstacle and selectListStart then walk that list, so a keyword inside a literal,
// quoted name or comment cannot mislead them. Offsets refer to the text that was given to
// tokenizeSql.
QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

QList<SqlToken> tokenizeSql(QStringView sql, SqlLexer::Dialect dialect)
{
    using Lexeme = SqlLexer::Lexeme;
    QList<SqlToken> tokens;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const Lexeme lexeme = SqlLexer::next(sql, i, dialect);
        i = lexeme.end;
        if (lexeme.kind == Lexeme::Kind::Space || lexeme.kind == Lexeme::Kind::Comment)
            continue;
        SqlToken token;
        switch (lexeme.kind) {
        case Lexeme::Kind::Word:
            token.kind = SqlToken::Kind::Word;
            break;
        case Lexeme::Kind::Name:
            token.kind = SqlToken::Kind::Name;
            break;
        case Lexeme::Kind::String:
        case Lexeme::Kind::Date:
            token.kind = SqlToken::Kind::String;
            break;
        case Lexeme::Kind::Number:
            token.kind = SqlToken::Kind::Number;
            break;
        default:
            token.kind = SqlToken::Kind::Symbol;
            break;
        }
        token.begin = lexeme.begin;
        token.end = lexeme.end;
        token.text = sql.mid(token.begin, token.end - token.begin).toString();
        const bool symbol = token.kind == SqlToken::Kind::Symbol;
        // The depth falls before a closing bracket is recorded and rises after an opening one, so
        // both carry the depth outside them: in f(a) only a has depth 1. A stray closing bracket
        // cannot take it below 0.
        if (symbol && token.text == u")"_s)
            depth = qMax(0, depth - 1);
        token.depth = depth;
        if (symbol && token.text == u"("_s)
            ++depth;
        tokens.append(token);
    }
    return tokens;
}

QString plainSelectObstacle(const QList<SqlToken> &tokens)
{
    if (tokens.isEmpty() || !tokens.first().isWord(u"SELECT"))
        return u"запрос начинается не с SELECT"_s;

    bool inFrom = false;
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const SqlToken &token = tokens.at(i);
        // This and OVER are looked for at any depth, since a nested query stands in parentheses.
        if (token.isWord(u"SELECT"))
            return u"в запросе есть вложенный запрос"_s;
        if (token.isWord(u"OVER"))
            return u"в запросе есть оконная функция"_s;
        // The remaining words count only outside parentheses, so count(DISTINCT x) is no obstacle.
        if (token.depth != 0)
            continue;
        if (token.isWord(u"DISTINCT"))
            return u"в запросе есть DISTINCT"_s;
        if (token.isWord(u"GROUP") || token.isWord(u"HAVING"))
            return u"в запросе есть группировка (GROUP BY)"_s;
        if (token.isWord(u"WINDOW"))
            return u"в запросе есть оконная функция"_s;
        if (token.isWord(u"UNION") || token.isWord(u"INTERSECT") || token.isWord(u"EXCEPT"))
            return u"запрос объединяет несколько запросов"_s;
        if (token.isWord(u"JOIN"))
            return u"запрос соединяет несколько таблиц (JOIN)"_s;
        if (token.isWord(u"FROM")) {
            inFrom = true;
        } else if (token.isWord(u"WHERE") || token.isWord(u"ORDER") || token.isWord(u"LIMIT")) {
            inFrom = false;
        } else if (inFrom && token.kind == SqlToken::Kind::Symbol && token.text == u","_s) {
            // Only a comma between FROM and the next WHERE, ORDER or LIMIT joins tables; those in
            // the select list or in ORDER BY are passed over.
            return u"запрос соединяет несколько таблиц"_s;
        }
    }
    return {};
}

qsizetype selectListStart(const QList<SqlToken> &tokens)
{
    if (tokens.isEmpty())
        return 0;
    // For "SELECT ALL a" this gives 10, the offset just after ALL.
    if (tokens.size() > 1 && tokens.at(1).isWord(u"ALL"))
        return tokens.at(1).end;
    return tokens.first().end;
}
