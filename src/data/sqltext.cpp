// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sqltext.h"

using namespace Qt::StringLiterals;

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}

bool isWordPart(QChar c)
{
    return isWordStart(c) || c.isDigit() || c == u'$';
}

// Index just past the closing character, a doubled closing character standing for itself.
qsizetype skipQuoted(QStringView sql, qsizetype i, QChar close, bool doubling)
{
    const qsizetype n = sql.size();
    ++i;
    while (i < n) {
        if (sql[i] == close) {
            if (doubling && i + 1 < n && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

} // namespace

QList<SqlToken> tokenizeSql(QStringView sql)
{
    QList<SqlToken> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int depth = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype close = sql.indexOf(u"*/"_s, i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }

        SqlToken token;
        token.begin = i;
        if (c == u'\'') {
            token.kind = SqlToken::Kind::String;
            i = skipQuoted(sql, i, u'\'', true);
        } else if (c == u'"' || c == u'`') {
            token.kind = SqlToken::Kind::Name;
            i = skipQuoted(sql, i, c, true);
        } else if (c == u'[') {
            token.kind = SqlToken::Kind::Name;
            i = skipQuoted(sql, i, u']', false);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            token.kind = SqlToken::Kind::Number;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'.'))
                ++i;
        } else if (isWordStart(c)) {
            token.kind = SqlToken::Kind::Word;
            while (i < n && isWordPart(sql[i]))
                ++i;
        } else {
            token.kind = SqlToken::Kind::Symbol;
            ++i;
            if (c == u')')
                depth = qMax(0, depth - 1);
        }
        token.end = i;
        token.depth = depth;
        token.text = sql.mid(token.begin, token.end - token.begin).toString();
        if (c == u'(' && token.kind == SqlToken::Kind::Symbol)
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
        if (token.isWord(u"SELECT"))
            return u"в запросе есть вложенный запрос"_s;
        if (token.isWord(u"OVER"))
            return u"в запросе есть оконная функция"_s;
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
            return u"запрос соединяет несколько таблиц"_s;
        }
    }
    return {};
}

qsizetype selectListStart(const QList<SqlToken> &tokens)
{
    if (tokens.isEmpty())
        return 0;
    if (tokens.size() > 1 && tokens.at(1).isWord(u"ALL"))
        return tokens.at(1).end;
    return tokens.first().end;
}
