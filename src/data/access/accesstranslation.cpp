// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessdialect.h"
#include "data/access/accessdialectinternal.h"
#include "data/access/exactcurrency.h"
#include "data/access/sqllexer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;
using AccessDialect::Moment;
using AccessDialect::momentText;
using AccessDialect::orderCollation;
using AccessDialect::textCollation;
using AccessDialect::timeOfDay;

// Translation of the Access forms that SQLite reads differently. A small tokenizer keeps string
// literals and bracketed names as they are; only the tokens between them change.

namespace {

enum class TokenKind { Space, Word, Number, String, Name, Operator, Open, Close };

struct Token
{
    TokenKind kind;
    QString text;
    bool date = false; // a #date# literal, written as a text
    QString content = QString(); // a text literal's or a date's value
};

QString sqlString(const QString &content)
{
    QString escaped = content;
    escaped.replace(u'\'', u"''"_s);
    return u'\'' + escaped + u'\'';
}

// A text for the server: a backslash makes it an E'…' text, read the same whatever
// standard_conforming_strings says.
QString postgresString(const QString &content)
{
    if (!content.contains(u'\\'))
        return sqlString(content);
    QString escaped = content;
    escaped.replace(u"\\"_s, u"\\\\"_s);
    return u'E' + sqlString(escaped);
}

QString postgresName(const QString &name)
{
    QString escaped = name;
    escaped.replace(u'"', u"\"\""_s);
    return u'"' + escaped + u'"';
}

std::optional<int> clockTime(QString text)
{
    text = text.trimmed().toUpper();
    int shift = -1;
    if (text.endsWith(u"AM"_s) || text.endsWith(u"PM"_s)) {
        shift = text.endsWith(u"PM"_s) ? 12 : 0;
        text.chop(2);
        text = text.trimmed();
    }
    std::optional<int> seconds = timeOfDay(text);
    if (!seconds)
        return std::nullopt;
    if (shift >= 0) {
        int hours = *seconds / 3600;
        if (hours < 1 || hours > 12)
            return std::nullopt;
        hours = hours % 12 + shift;
        seconds = hours * 3600 + *seconds % 3600;
    }
    return seconds;
}

// #…# in Jet SQL: ISO (#2010-01-31#) or the American order (#1/31/2010#, a month above 12
// read as the day), an optional time, or a time alone (on 1899-12-30).
std::optional<QString> dateLiteral(const QString &content)
{
    const QString text = content.trimmed();
    const qsizetype space = text.indexOf(u' ');
    const QString first = space < 0 ? text : text.left(space);
    const QString rest = space < 0 ? QString() : text.mid(space + 1);
    Moment moment;
    if (first.contains(u':')) {
        const std::optional<int> seconds = clockTime(text);
        if (!seconds)
            return std::nullopt;
        return momentText(Moment{QDate(1899, 12, 30), *seconds});
    }
    const QChar separator = first.contains(u'-') ? u'-' : u'/';
    const QStringList parts = first.split(separator);
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok || parts.at(i).isEmpty())
            return std::nullopt;
    }
    int year = 0, month = 0, day = 0;
    if (separator == u'-' && parts.at(0).size() == 4) {
        year = numbers[0];
        month = numbers[1];
        day = numbers[2];
    } else {
        month = numbers[0];
        day = numbers[1];
        year = numbers[2];
        if (month > 12 && day <= 12)
            std::swap(month, day);
        if (parts.at(2).size() <= 2)
            year += year < 30 ? 2000 : 1900;
    }
    moment.date = QDate(year, month, day);
    if (!moment.date.isValid() || year < 100 || year > 9999)
        return std::nullopt;
    if (!rest.trimmed().isEmpty()) {
        const std::optional<int> seconds = clockTime(rest);
        if (!seconds)
            return std::nullopt;
        moment.seconds = *seconds;
    }
    return momentText(moment);
}

bool isWordStart(QChar c)
{
    return SqlLexer::isWordStart(c, SqlLexer::Dialect::Access);
}

// The lexemes of the Access SQL typed, as the translation rewrites them: texts in SQLite's
// quotes, #dates# as texts, 305.Фамилия with the table's name bracketed.
Result<QList<Token>> tokenize(const QString &sql, bool postgres)
{
    using Lexeme = SqlLexer::Lexeme;
    QList<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const Lexeme lexeme = SqlLexer::next(sql, i, SqlLexer::Dialect::Access);
        const qsizetype start = lexeme.begin;
        const QChar c = sql.at(start);
        const QString text = sql.mid(start, lexeme.end - start);
        i = lexeme.end;
        switch (lexeme.kind) {
        case Lexeme::Kind::Space:
        case Lexeme::Kind::Comment:
            tokens.append({TokenKind::Space, text});
            break;
        case Lexeme::Kind::String: {
            // Access takes both quotes for texts; "…" becomes '…' for SQLite, which would read
            // it as a name.
            if (!lexeme.closed)
                return makeError(u"Незакрытая кавычка %1 в запросе"_s.arg(c));
            QString content = text.mid(1, text.size() - 2);
            content.replace(QString(2, c), QString(c));
            tokens.append({TokenKind::String,
                           postgres ? postgresString(content) : sqlString(content), false,
                           content});
            break;
        }
        case Lexeme::Kind::Name:
            if (!lexeme.closed)
                return makeError(u"Незакрытая скобка %1 в имени"_s.arg(c));
            tokens.append(
                {TokenKind::Name, postgres ? postgresName(text.mid(1, text.size() - 2)) : text});
            break;
        case Lexeme::Kind::Date: {
            const QString content = lexeme.closed ? text.mid(1, text.size() - 2) : QString();
            if (!lexeme.closed || content.contains(u'\n'))
                return makeError(u"Незакрытая дата # в запросе"_s);
            const std::optional<QString> date = dateLiteral(content);
            if (!date)
                return makeError(u"Неверная дата в запросе: #%1#"_s.arg(content));
            tokens.append({TokenKind::String, sqlString(*date), true, *date});
            break;
        }
        case Lexeme::Kind::Number:
            // 305.Фамилия names a column of the table "305"; SQLite would read 305. as a
            // number and Фамилия as its alias. The lexer ends such a number at the dot.
            if (std::all_of(text.cbegin(), text.cend(), [](QChar d) { return d.isDigit(); })
                && i + 1 < n && sql.at(i) == u'.'
                && (isWordStart(sql.at(i + 1)) || sql.at(i + 1) == u'[')) {
                tokens.append(
                    {TokenKind::Name, postgres ? postgresName(text) : u'[' + text + u']'});
                break;
            }
            tokens.append({TokenKind::Number, text});
            break;
        case Lexeme::Kind::Word:
            // SQLite would read X'41' as bytes; Access SQL has no such values.
            if (text.size() == 1 && (c == u'x' || c == u'X') && i < n && sql.at(i) == u'\'')
                return makeError(u"В запросе Access нет двоичных значений вида X'…'"_s);
            tokens.append({TokenKind::Word, text});
            break;
        case Lexeme::Kind::Symbol:
            if ((c == u'-' || c == u'/') && i < n && sql.at(i) == (c == u'-' ? u'-' : u'*')) {
                // Access SQL has no comments: 1996--1 is 1996 minus minus one, and /* a
                // division followed by *. A blank keeps SQLite from reading a comment there.
                tokens.append({TokenKind::Operator, QString(c)});
                tokens.append({TokenKind::Space, u" "_s});
            } else if (c == u'(') {
                tokens.append({TokenKind::Open, u"("_s});
            } else if (c == u')') {
                tokens.append({TokenKind::Close, u")"_s});
            } else {
                static const QStringList pairs
                    = {u"<>"_s, u"<="_s, u">="_s, u"!="_s, u"=="_s, u"||"_s, u"<<"_s, u">>"_s};
                const QString two = sql.mid(start, 2);
                i = start + (pairs.contains(two) ? 2 : 1);
                QString symbol = sql.mid(start, i - start);
                if (postgres) {
                    // The server reads more symbols than Access has (::, ~, @, $1 …): only
                    // Access's own pass.
                    static const QStringList known
                        = {u","_s,  u"."_s,  u"="_s,  u"<"_s,  u">"_s,  u"+"_s, u"-"_s,
                           u"*"_s,  u"/"_s,  u"\\"_s, u"^"_s,  u"&"_s,  u";"_s, u"%"_s,
                           u"<>"_s, u"<="_s, u">="_s, u"!="_s, u"=="_s, u"||"_s};
                    if (!known.contains(symbol))
                        return makeError(
                            u"Знак «%1» в запросе к серверу не поддерживается."_s.arg(symbol));
                    if (symbol == u"=="_s)
                        symbol = u"="_s;
                }
                tokens.append({TokenKind::Operator, symbol});
            }
            break;
        }
    }
    return tokens;
}

// Tokens with the parentheses made into groups; each node carries the blanks before it.
struct Node
{
    TokenKind kind = TokenKind::Word;
    QString text;
    QString space;
    QList<Node> children; // a group's content
    QString closingSpace; // blanks before a group's ")"
    bool date = false; // a #date# literal
    QString content; // a text literal's or a date's value
    bool isGroup() const { return kind == TokenKind::Open; }
    QString upper() const { return kind == TokenKind::Word ? text.toUpper() : QString(); }
};

// SQLite itself refuses expressions nested deeper than 1000; far fewer keep the walk's stack small.
constexpr int maximumNesting = 200;

Result<QList<Node>> groupTokens(const QList<Token> &tokens, qsizetype &at, int depth)
{
    const bool nested = depth > 0;
    if (depth > maximumNesting)
        return makeError(u"Слишком много вложенных скобок в запросе"_s);
    QList<Node> nodes;
    QString space;
    while (at < tokens.size()) {
        const Token &token = tokens.at(at++);
        if (token.kind == TokenKind::Space) {
            space += token.text;
            continue;
        }
        if (token.kind == TokenKind::Close) {
            if (!nested)
                return makeError(u"Лишняя закрывающая скобка в запросе"_s);
            Node close;
            close.kind = TokenKind::Close;
            close.space = space;
            nodes.append(close);
            return nodes;
        }
        Node node;
        node.kind = token.kind;
        node.text = token.text;
        node.date = token.date;
        node.content = token.content;
        node.space = space;
        space.clear();
        if (token.kind == TokenKind::Open) {
            Result<QList<Node>> inner = groupTokens(tokens, at, depth + 1);
            if (!inner)
                return inner.error();
            if (inner->isEmpty() || inner->last().kind != TokenKind::Close)
                return makeError(u"Незакрытая скобка в запросе"_s);
            node.closingSpace = inner->last().space;
            inner->removeLast();
            node.children = *inner;
        }
        nodes.append(node);
    }
    if (nested)
        return makeError(u"Незакрытая скобка в запросе"_s);
    if (!space.isEmpty()) {
        Node tail;
        tail.kind = TokenKind::Space;
        tail.space = space;
        nodes.append(tail);
    }
    return nodes;
}

enum class Clause { Other, SelectList, From, On, Using, Where, GroupBy, Having, OrderBy, Limit };

bool comparesText(Clause clause)
{
    return clause == Clause::Where || clause == Clause::Having || clause == Clause::On
        || clause == Clause::GroupBy || clause == Clause::OrderBy;
}

// ORDER BY alone breaks the last ties by letter case.
QString collateClause(Clause clause)
{
    return u" COLLATE "_s
        + QLatin1StringView(clause == Clause::OrderBy ? orderCollation : textCollation);
}

const QSet<QString> &keywords()
{
    static const QSet<QString> words = {
        u"SELECT"_s,    u"DISTINCT"_s,  u"DISTINCTROW"_s, u"ALL"_s,     u"TOP"_s,
        u"PERCENT"_s,   u"FROM"_s,      u"WHERE"_s,       u"GROUP"_s,   u"BY"_s,
        u"HAVING"_s,    u"ORDER"_s,     u"ASC"_s,         u"DESC"_s,    u"LIMIT"_s,
        u"OFFSET"_s,    u"UNION"_s,     u"INTERSECT"_s,   u"EXCEPT"_s,  u"AS"_s,
        u"ON"_s,        u"USING"_s,     u"JOIN"_s,        u"INNER"_s,   u"LEFT"_s,
        u"RIGHT"_s,     u"FULL"_s,      u"OUTER"_s,       u"CROSS"_s,   u"NATURAL"_s,
        u"AND"_s,       u"OR"_s,        u"NOT"_s,         u"XOR"_s,     u"IS"_s,
        u"IN"_s,        u"LIKE"_s,      u"GLOB"_s,        u"REGEXP"_s,  u"MATCH"_s,
        u"BETWEEN"_s,   u"CASE"_s,      u"WHEN"_s,        u"THEN"_s,    u"ELSE"_s,
        u"END"_s,       u"EXISTS"_s,    u"CAST"_s,        u"COLLATE"_s, u"ESCAPE"_s,
        u"NULLS"_s,     u"FIRST"_s,     u"LAST"_s,        u"ISNULL"_s,  u"NOTNULL"_s,
        u"WITH"_s,      u"RECURSIVE"_s, u"VALUES"_s,      u"OVER"_s,    u"PARTITION"_s,
        u"FILTER"_s,    u"WINDOW"_s,    u"ROWS"_s,        u"RANGE"_s,   u"GROUPS"_s,
        u"UNBOUNDED"_s, u"PRECEDING"_s, u"FOLLOWING"_s,   u"CURRENT"_s, u"ROW"_s,
        u"INSERT"_s,    u"UPDATE"_s,    u"DELETE"_s,      u"SET"_s,     u"INTO"_s,
        u"CREATE"_s,    u"DROP"_s,      u"ALTER"_s,       u"TABLE"_s,   u"INDEX"_s,
        u"VIEW"_s,      u"TRIGGER"_s,   u"PRAGMA"_s,      u"ATTACH"_s,  u"DETACH"_s,
        u"REPLACE"_s,   u"RAISE"_s,     u"MOD"_s,         u"EQV"_s,     u"IMP"_s,
    };
    return words;
}

// Words that stand for a value.
const QSet<QString> &valueKeywords()
{
    static const QSet<QString> words
        = {u"NULL"_s, u"CURRENT_DATE"_s, u"CURRENT_TIME"_s, u"CURRENT_TIMESTAMP"_s};
    return words;
}

// Access's domain aggregates: DSum("Год", "305", "Пол = 'ж'") and its kin.
const QSet<QString> &domainAggregates()
{
    static const QSet<QString> words
        = {u"DSUM"_s,   u"DCOUNT"_s, u"DAVG"_s,    u"DMIN"_s,   u"DMAX"_s,
           u"DFIRST"_s, u"DLAST"_s,  u"DLOOKUP"_s, u"DSTDEV"_s, u"DVAR"_s};
    return words;
}

// Keywords that are also the names of functions when "(" follows.
const QSet<QString> &functionKeywords()
{
    static const QSet<QString> words
        = {u"LEFT"_s, u"RIGHT"_s, u"REPLACE"_s, u"FIRST"_s, u"LAST"_s, u"ISNULL"_s};
    return words;
}

// Keywords the server would read, but no Access query of the group's lists needs: what changes
// data or the database, locks, windows, SQLite's own operators, casts and collations.
const QSet<QString> &postgresRefusedKeywords()
{
    static const QSet<QString> words = {
        u"INSERT"_s,    u"UPDATE"_s, u"DELETE"_s,    u"SET"_s,       u"INTO"_s,      u"CREATE"_s,
        u"DROP"_s,      u"ALTER"_s,  u"TABLE"_s,     u"INDEX"_s,     u"VIEW"_s,      u"TRIGGER"_s,
        u"PRAGMA"_s,    u"ATTACH"_s, u"DETACH"_s,    u"REPLACE"_s,   u"RAISE"_s,     u"WITH"_s,
        u"RECURSIVE"_s, u"GLOB"_s,   u"REGEXP"_s,    u"MATCH"_s,     u"CAST"_s,      u"COLLATE"_s,
        u"VALUES"_s,    u"OVER"_s,   u"PARTITION"_s, u"FILTER"_s,    u"WINDOW"_s,    u"ROWS"_s,
        u"RANGE"_s,     u"GROUPS"_s, u"UNBOUNDED"_s, u"PRECEDING"_s, u"FOLLOWING"_s, u"CURRENT"_s,
        u"ROW"_s,       u"ESCAPE"_s,
    };
    return words;
}

bool startsQuery(const QList<Node> &nodes)
{
    for (const Node &node : nodes) {
        if (node.kind == TokenKind::Space)
            continue;
        return node.upper() == u"SELECT"_s || node.upper() == u"WITH"_s;
    }
    return false;
}

// One piece of output within a clause: a value (name, literal, call, group), an operator of
// arithmetic or joining, or anything else that ends an operand.
struct Item
{
    enum Kind { Value, Operator, Boundary } kind = Boundary;
    QString space;
    QString text;
    QString op; // Operator: "&", "MOD", "\\", "^", "+", "-", "*", "/", "||", "%"
    QString plain; // Value: the name without an added collation
    bool isColumn = false; // Value: a (qualified) name
    bool isStar = false; // Value: * or t.*
    bool isNumber = false;
    bool isCurrency = false; // Value: a Currency column
    bool holdsCurrency = false; // Value: a call or a group that names a Currency column
    bool isDate = false; // Value: a #date# literal
    bool isText = false; // Value: a text written out
    bool isTruth = false; // Value: a group holding a comparison
    bool isList = false; // Value: the list after IN
    QList<QList<Node>> elements; // its elements, for rendering one by one
    Clause clause = Clause::Other; // the clause the list is in
    bool emptyIn = false; // Value, on the server: an In list that held only Nulls
    QString word; // Boundary: the keyword in capitals, or the operator
};

bool hasAggregate(const QList<Node> &nodes)
{
    static const QSet<QString> aggregates
        = {u"COUNT"_s, u"SUM"_s,   u"AVG"_s, u"MIN"_s,          u"MAX"_s,    u"FIRST"_s, u"LAST"_s,
           u"TOTAL"_s, u"STDEV"_s, u"VAR"_s, u"GROUP_CONCAT"_s, u"STDEVP"_s, u"VARP"_s};
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node &node = nodes.at(i);
        if (aggregates.contains(node.upper()) && i + 1 < nodes.size() && nodes.at(i + 1).isGroup())
            return true;
        if (node.isGroup() && hasAggregate(node.children))
            return true;
    }
    return false;
}

bool yieldsTruth(const QList<Item> &items)
{
    static const QSet<QString> truths
        = {u"="_s,   u"=="_s,      u"<>"_s,   u"!="_s,   u"<"_s,     u">"_s,
           u"<="_s,  u">="_s,      u"LIKE"_s, u"GLOB"_s, u"IS"_s,    u"IN"_s,
           u"NOT"_s, u"BETWEEN"_s, u"AND"_s,  u"OR"_s,   u"EXISTS"_s};
    bool truth = false;
    for (const Item &item : items) {
        if (item.kind != Item::Boundary)
            continue;
        if (item.word == u"CASE"_s)
            return false;
        truth = truth || truths.contains(item.word);
    }
    return truth;
}

bool hasStar(const QList<Node> &nodes)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).kind == TokenKind::Operator && nodes.at(i).text == u"*"_s
            && (i == 0 || nodes.at(i - 1).text == u","_s || nodes.at(i - 1).text == u"."_s))
            return true;
    }
    return false;
}

// A query told apart into its clauses, each with its keywords and its body, and what came
// straight after SELECT.
struct QueryClauses
{
    struct Segment
    {
        Clause clause = Clause::Other;
        QList<Node> header;
        QList<Node> body;
    };
    QList<Segment> segments = QList<Segment>(1);
    bool compound = false; // UNION, INTERSECT or EXCEPT
    int tops = 0;
    bool distinct = false;
    qsizetype distinctAt = -1; // the segment whose header holds DISTINCT
    bool distinctRow = false;
    QString topCount;
    bool topPercent = false;
};

// A query as rendered, with what TOP needs to count and rank its rows.
struct RenderedQuery
{
    QString text;
    QString fromToHaving; // FROM … HAVING, with the grouping that stands for DISTINCT
    QStringList selectExpressions; // the first SELECT's, rendered
    QStringList selectNames; // their names in the result
    QList<QList<Item>> orderTerms;
    bool hasLimit = false;
    QStringList distinctKeys; // the server's: the first SELECT's expressions, ungrouped
};

// A name as written ([Сумма], `Сумма`, Сумма) without its brackets, case-folded.
QString foldedName(const QString &token)
{
    QString name = token;
    if (name.size() >= 2 && (name.front() == u'[' || name.front() == u'`'))
        name = name.mid(1, name.size() - 2);
    return name.toCaseFolded();
}

// A table or a subquery of a FROM clause, by the name the rest of the query calls it.
struct Source
{
    QString folded; // its alias, or else the table's name, case-folded
    QString written; // the same as written in the query, for qualifying its rowid
    const CurrencyColumns::ExactTable *exact = nullptr; // a table with exact counts kept
};

class Translator
{
public:
    Translator(const CurrencyColumns &currency, bool postgres)
        : m_currency(currency), m_postgres(postgres)
    { }
    Result<QString> translate(const QString &sql);

private:
    // Whether a name token ([Сумма], `Сумма`, Сумма) names a Currency column.
    bool isCurrencyName(const QString &token) const
    {
        return !m_currency.names.isEmpty() && m_currency.names.contains(foldedName(token));
    }
    bool mentionsCurrency(const QList<Node> &nodes) const;
    QList<Source> sources(const QList<Node> &from) const;
    QString exactCount(const QString &qualifier, const QString &column) const;
    QString renderDomainAggregate(const QString &name, const Node &group);
    QString renderQuery(const QList<Node> &nodes, bool outermost);
    // The passes of renderQuery, in order.
    std::optional<QueryClauses> splitClauses(const QList<Node> &nodes);
    bool checkDistinctRow(const QueryClauses &query);
    bool groupForDistinct(QueryClauses &query);
    RenderedQuery renderClauses(const QueryClauses &query, bool groupPending, bool outermost);
    QString renderSelectList(const QList<Item> &list, bool outermost, bool firstSelect,
                             RenderedQuery &query);
    QString applyTop(const QueryClauses &query, const RenderedQuery &rendered);
    QList<Item> items(const QList<Node> &nodes, Clause clause);
    QString renderItems(const QList<Item> &items, Clause clause = Clause::Other);
    // The server's forms: a call by the name Access knows, and ORDER BY or GROUP BY terms
    // compared by the text keys.
    QString renderPostgresCall(const Node &name, const Node &group, Clause clause);
    QString renderPostgresTerms(const QList<Item> &list, const QString &key, bool order,
                                const RenderedQuery &query);
    QString postgresNamePart(const Node &node);
    QString applyPostgresTop(const QueryClauses &query, const RenderedQuery &rendered,
                             const QString &text, const QString &tail, const QString &wanted);
    std::optional<QString> build(const QList<Item> &items, int level);
    QString plainText(const QList<Item> &items) const;
    QString renderGroup(const Node &group, Clause clause);
    // A call's arguments in their parentheses; an argument that is a comparison hands the
    // function -1 or 0, as True and False are in Access.
    QString renderArguments(const Node &group, Clause clause);
    void setError(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }

    CurrencyColumns m_currency;
    // The tables of each query being rendered, the innermost last.
    QList<QList<Source>> m_scopes;
    bool m_postgres = false;
    // The server's grouped query shows a column of its groups by g305.pick, since it groups
    // by the column's key; not inside an aggregate's arguments.
    bool m_grouped = false;
    bool m_inAggregate = false;
    int m_derivedTables = 0;
    bool m_lastGroupTruth = false; // whether the group rendered last holds a comparison
    QString m_error;
    int m_expressions = 0;
};

// DSum("expression", "table", "criteria") and its kin: the query they stand for, written as
// Access SQL in their texts, becomes a subquery. Texts put together while the query runs
// cannot be read in advance, so those are refused.
QString Translator::renderDomainAggregate(const QString &name, const Node &group)
{
    static const QHash<QString, QString> aggregates
        = {{u"DSUM"_s, u"Sum"_s},   {u"DCOUNT"_s, u"Count"_s}, {u"DAVG"_s, u"Avg"_s},
           {u"DMIN"_s, u"Min"_s},   {u"DMAX"_s, u"Max"_s},     {u"DFIRST"_s, u"First"_s},
           {u"DLAST"_s, u"Last"_s}, {u"DLOOKUP"_s, QString()}, {u"DSTDEV"_s, u"StDev"_s},
           {u"DVAR"_s, u"Var"_s}};
    QStringList texts(1);
    bool literal = true;
    for (const Node &child : group.children) {
        if (child.kind == TokenKind::Space)
            continue;
        if (child.kind == TokenKind::Operator && child.text == u","_s) {
            texts.append(QString());
            continue;
        }
        if (child.kind != TokenKind::String || child.date || !texts.last().isNull()) {
            literal = false;
            break;
        }
        texts.last() = child.content;
    }
    if (!literal || texts.size() < 2 || texts.size() > 3 || texts.contains(QString())) {
        setError(u"Функция %1: поле, таблицу и условие пишите текстами в кавычках, например "
                 u"%1(\"Год\", \"305\", \"Пол = 'ж'\")"_s.arg(name));
        return QString();
    }
    const QString function = aggregates.value(name.toUpper());
    QString sql = u"SELECT "_s
        + (function.isEmpty() ? texts.at(0) : function + u'(' + texts.at(0) + u')') + u"\nFROM "_s
        + texts.at(1);
    if (texts.size() == 3)
        sql += u"\nWHERE "_s + texts.at(2);
    Translator inner(m_currency, m_postgres);
    const Result<QString> translated = inner.translate(sql);
    if (!translated) {
        setError(u"Функция %1: %2"_s.arg(name, translated.errorMessage()));
        return QString();
    }
    return u'(' + translated->trimmed() + u')';
}

bool Translator::mentionsCurrency(const QList<Node> &nodes) const
{
    for (const Node &node : nodes) {
        if ((node.kind == TokenKind::Word || node.kind == TokenKind::Name)
            && isCurrencyName(node.text))
            return true;
        if (node.isGroup() && mentionsCurrency(node.children))
            return true;
    }
    return false;
}

// The tables a FROM clause reads, with their aliases: FROM a, b AS x, (c INNER JOIN d ON …),
// (SELECT …) AS s.
QList<Source> Translator::sources(const QList<Node> &from) const
{
    QList<Source> found;
    std::optional<Source> pending;
    bool expectTable = true;
    bool aliasAllowed = false;
    bool afterAs = false;
    const auto settle = [&]() {
        if (pending)
            found.append(*pending);
        pending.reset();
    };
    for (const Node &node : from) {
        const QString upper = node.upper();
        const bool name = node.kind == TokenKind::Word || node.kind == TokenKind::Name;
        if (expectTable) {
            expectTable = false;
            aliasAllowed = true;
            if (name || node.kind == TokenKind::Number) {
                Source source;
                source.folded = foldedName(node.text);
                source.written
                    = node.kind == TokenKind::Number ? u'[' + node.text + u']' : node.text;
                const auto exact = m_currency.exact.constFind(source.folded);
                if (exact != m_currency.exact.cend())
                    source.exact = &*exact;
                pending = source;
            } else if (node.isGroup() && startsQuery(node.children)) {
                pending = Source{};
            } else if (node.isGroup()) {
                found.append(sources(node.children));
                aliasAllowed = false;
            } else {
                expectTable = true; // a stray token: the next one may still name a table
            }
            continue;
        }
        if ((node.kind == TokenKind::Operator && node.text == u","_s) || upper == u"JOIN"_s) {
            settle();
            expectTable = true;
            afterAs = false;
            continue;
        }
        if (upper == u"AS"_s) {
            afterAs = true;
            continue;
        }
        if (name && pending && aliasAllowed && (afterAs || !keywords().contains(upper))) {
            pending->folded = foldedName(node.text);
            pending->written = node.text;
        }
        aliasAllowed = false;
        afterAs = false;
    }
    settle();
    return found;
}

// For a Currency column of a table with exact counts kept, the second argument of access_cur:
// the count the file keeps for this row, if any. The table is the one the qualifier names, or
// else the one table of the query that has the column.
QString Translator::exactCount(const QString &qualifier, const QString &column) const
{
    if (m_scopes.isEmpty() || m_currency.exact.isEmpty())
        return QString();
    const QString folded = foldedName(column);
    const Source *owner = nullptr;
    if (!qualifier.isEmpty()) {
        const QString wanted = foldedName(qualifier);
        for (auto scope = m_scopes.crbegin(); scope != m_scopes.crend() && !owner; ++scope) {
            for (const Source &source : *scope) {
                if (source.folded == wanted) {
                    owner = &source;
                    break;
                }
            }
        }
    } else {
        for (const Source &source : m_scopes.last()) {
            if (source.exact && source.exact->columns.contains(folded)) {
                if (owner)
                    return QString(); // the engine will say the name is ambiguous
                owner = &source;
            }
        }
    }
    if (!owner || !owner->exact || !owner->exact->columns.contains(folded))
        return QString();
    return u", (SELECT ten_thousandths FROM %1 WHERE table_name = %2 AND column_name = %3 AND "
           u"row_id = %4.%5)"_s.arg(
               QLatin1StringView(ExactCurrency::table), sqlString(owner->exact->name),
               sqlString(owner->exact->columns.value(folded)), owner->written, owner->exact->rowid);
}

QString Translator::renderArguments(const Node &group, Clause clause)
{
    if (startsQuery(group.children))
        return renderGroup(group, clause);
    QList<QList<Node>> arguments(1);
    for (const Node &child : group.children) {
        if (child.kind == TokenKind::Operator && child.text == u","_s)
            arguments.append(QList<Node>());
        else
            arguments.last().append(child);
    }
    QStringList rendered;
    for (const QList<Node> &argument : std::as_const(arguments)) {
        const QList<Item> list = items(argument, clause);
        QString text = renderItems(list, clause);
        if (yieldsTruth(list)) {
            qsizetype lead = 0;
            while (lead < text.size() && text.at(lead).isSpace())
                ++lead;
            text = text.left(lead) + u"-("_s + text.mid(lead) + u')';
        }
        rendered.append(text);
    }
    m_lastGroupTruth = false;
    return u'(' + rendered.join(u',') + group.closingSpace + u')';
}

QString Translator::renderGroup(const Node &group, Clause clause)
{
    QString inner;
    bool truth = false;
    if (startsQuery(group.children)) {
        inner = renderQuery(group.children, false);
    } else {
        const QList<Item> list = items(group.children, clause);
        truth = yieldsTruth(list);
        inner = renderItems(list, clause);
    }
    m_lastGroupTruth = truth;
    return u'(' + inner + group.closingSpace + u')';
}

QList<Item> Translator::items(const QList<Node> &nodes, Clause clause)
{
    static const QSet<QString> comparisons
        = {u"="_s, u"<>"_s, u"!="_s, u"=="_s, u"<"_s, u">"_s, u"<="_s, u">="_s};
    QList<Item> result;
    bool afterAs = false;
    bool tablePosition = clause == Clause::From;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node &node = nodes.at(i);
        Item item;
        item.space = node.space;
        const QString upper = node.upper();
        const bool groupFollows = i + 1 < nodes.size() && nodes.at(i + 1).isGroup();
        if (node.kind == TokenKind::Space) {
            item.kind = Item::Boundary;
        } else if (node.kind == TokenKind::Word && groupFollows
                   && domainAggregates().contains(upper)) {
            item.kind = Item::Value;
            item.text = renderDomainAggregate(node.text, nodes.at(++i));
        } else if (m_postgres && node.kind == TokenKind::Word && groupFollows
                   && (!keywords().contains(upper) || functionKeywords().contains(upper)
                       || upper == u"ASC"_s)) {
            item.kind = Item::Value;
            item.text = renderPostgresCall(node, nodes.at(i + 1), clause);
            item.isTruth = AccessDialect::isPostgresTruthCall(upper);
            ++i;
        } else if (node.kind == TokenKind::Word && groupFollows
                   && (!keywords().contains(upper) || functionKeywords().contains(upper))) {
            // A call. Left, Right and IsNull are words of SQLite's grammar (LEFT JOIN, x ISNULL),
            // so those calls go by other names.
            static const QHash<QString, QString> renamed = {{u"ISNULL"_s, u"access_isnull"_s},
                                                            {u"LEFT"_s, u"access_left"_s},
                                                            {u"RIGHT"_s, u"access_right"_s}};
            // Sum adds Currency exactly.
            const QString name = upper == u"SUM"_s && mentionsCurrency(nodes.at(i + 1).children)
                ? u"access_sum"_s
                : renamed.value(upper, node.text);
            item.kind = Item::Value;
            // Min and Max of texts compare them as the conditions do.
            const Clause arguments = upper == u"MIN"_s || upper == u"MAX"_s
                ? Clause::Where
                : (clause == Clause::From ? Clause::Other : clause);
            item.holdsCurrency = mentionsCurrency(nodes.at(i + 1).children);
            item.text = name + renderArguments(nodes.at(++i), arguments);
        } else if (node.kind == TokenKind::Word
                   && (upper == u"TRUE"_s || upper == u"FALSE"_s || upper == u"YES"_s
                       || upper == u"NO"_s || upper == u"OFF"_s
                       || (upper == u"ON"_s && !result.isEmpty()
                           && comparisons.contains(result.last().word)))) {
            // Access's query designer writes Yes/No fields' values as Yes, No, On and Off; ON
            // right after a comparison cannot start a join condition.
            item.kind = Item::Value;
            item.text
                = upper == u"TRUE"_s || upper == u"YES"_s || upper == u"ON"_s ? u"-1"_s : u"0"_s;
            item.isNumber = true;
        } else if (node.kind == TokenKind::Word && upper == u"MOD"_s) {
            item.kind = Item::Operator;
            item.op = u"MOD"_s;
            item.text = node.text;
        } else if (node.kind == TokenKind::Word && valueKeywords().contains(upper)) {
            item.kind = Item::Value;
            item.text = node.text;
        } else if (node.kind == TokenKind::Word && keywords().contains(upper)) {
            if (m_postgres && postgresRefusedKeywords().contains(upper))
                setError(u"Слово «%1» в запросе к серверу не поддерживается."_s.arg(node.text));
            item.kind = Item::Boundary;
            item.word = upper;
            item.text = node.text;
            if (clause == Clause::From || clause == Clause::On || clause == Clause::Using) {
                if (upper == u"ON"_s)
                    clause = Clause::On;
                else if (upper == u"USING"_s)
                    clause = Clause::Using;
                else if (upper == u"JOIN"_s)
                    clause = Clause::From;
            }
            tablePosition = clause == Clause::From && (upper == u"JOIN"_s || upper == u"FROM"_s);
            afterAs = upper == u"AS"_s;
            if (upper == u"CASE"_s || upper == u"WHEN"_s || upper == u"THEN"_s
                || upper == u"ELSE"_s)
                afterAs = false;
            result.append(item);
            continue;
        } else if (node.kind == TokenKind::Word || node.kind == TokenKind::Name) {
            // A name, perhaps qualified: t.a, [t].[a], t.*.
            item.kind = Item::Value;
            item.text = m_postgres ? postgresNamePart(nodes.at(i)) : node.text;
            item.plain = item.text;
            QString qualifier;
            while (i + 2 < nodes.size() && nodes.at(i + 1).kind == TokenKind::Operator
                   && nodes.at(i + 1).text == u"."_s && nodes.at(i + 1).space.isEmpty()
                   && (nodes.at(i + 2).kind == TokenKind::Word
                       || nodes.at(i + 2).kind == TokenKind::Name
                       || (nodes.at(i + 2).kind == TokenKind::Operator
                           && nodes.at(i + 2).text == u"*"_s))) {
                qualifier = nodes.at(i).text;
                item.text += u'.'
                    + (m_postgres ? postgresNamePart(nodes.at(i + 2)) : nodes.at(i + 2).text);
                item.isStar = nodes.at(i + 2).text == u"*"_s;
                i += 2;
            }
            // The server reads a quoted or qualified name before "(" as a call of that
            // function, and one before a text as that type's reading of the text.
            if (m_postgres && !item.isStar && i + 1 < nodes.size()
                && (nodes.at(i + 1).isGroup()
                    || (nodes.at(i + 1).kind == TokenKind::String && !nodes.at(i + 1).date)))
                setError(u"%1 %2 в запросе к серверу не поддерживается."_s.arg(
                    nodes.at(i + 1).isGroup() ? u"Вызов"_s : u"Значение вида"_s, item.text));
            item.plain = item.text;
            item.isColumn = !item.isStar;
            // A Currency column's value carries its mark into the arithmetic; names after AS
            // and in FROM are no values.
            if (m_postgres) {
                // Amounts are exact on the server; the mark only tells a product of two of them.
                item.isCurrency = item.isColumn && !afterAs && !tablePosition
                    && clause != Clause::From && isCurrencyName(nodes.at(i).text);
                if (item.isColumn && !afterAs && m_grouped && !m_inAggregate
                    && (clause == Clause::SelectList || clause == Clause::Having
                        || clause == Clause::OrderBy))
                    item.text = u"g305.pick("_s + item.text + u')';
            } else if (item.isColumn && !afterAs && !tablePosition && clause != Clause::From
                       && isCurrencyName(nodes.at(i).text)) {
                item.isCurrency = true;
                item.text
                    = u"access_cur("_s + item.text + exactCount(qualifier, nodes.at(i).text) + u')';
            }
            if (comparesText(clause) && !afterAs && !item.isStar && !m_postgres)
                item.text += collateClause(clause);
        } else if (node.kind == TokenKind::Number) {
            item.kind = Item::Value;
            item.isNumber = true;
            // A table may be named by digits alone ("305"), which SQLite reads only in brackets.
            item.text = tablePosition
                ? (m_postgres ? postgresName(node.text) : u'[' + node.text + u']')
                : node.text;
            item.plain = item.text;
            // ORDER BY 2 and GROUP BY 2 name a column, which is then compared as text.
            if ((clause == Clause::OrderBy || clause == Clause::GroupBy) && !m_postgres)
                item.text += collateClause(clause);
        } else if (node.kind == TokenKind::String) {
            item.kind = Item::Value;
            item.text = node.text;
            item.plain = node.text;
            item.isText = !node.date;
            // A #date# literal stays a date in arithmetic: #2024-09-01# + #08:30# is a moment.
            if (node.date && !afterAs && m_postgres) {
                item.isDate = true;
                item.text = u"CAST("_s + node.text + u" AS timestamp(0))"_s;
            } else if (node.date && !afterAs) {
                item.isDate = true;
                item.text = u"access_date("_s + node.text + u')';
            }
            if (comparesText(clause) && !afterAs && !m_postgres)
                item.text += collateClause(clause);
        } else if (node.isGroup() && !result.isEmpty() && result.last().word == u"IN"_s
                   && !startsQuery(node.children)) {
            // A Null in an In list matches nothing in Access: x Not In (1, Null) holds for 2,
            // where SQLite would answer Null. The list goes to SQLite without its Nulls.
            item.kind = Item::Value;
            Node list = node;
            list.children.clear();
            QList<Node> element;
            const auto keep = [&list, &element]() {
                qsizetype values = 0;
                bool null = false;
                for (const Node &part : element) {
                    if (part.kind == TokenKind::Space)
                        continue;
                    ++values;
                    null = part.kind == TokenKind::Word && part.upper() == u"NULL"_s;
                }
                if (!(values == 1 && null)) {
                    if (!list.children.isEmpty()) {
                        Node comma;
                        comma.kind = TokenKind::Operator;
                        comma.text = u","_s;
                        list.children.append(comma);
                    }
                    list.children.append(element);
                }
                element.clear();
            };
            for (const Node &child : node.children) {
                if (child.kind == TokenKind::Operator && child.text == u","_s)
                    keep();
                else
                    element.append(child);
            }
            keep();
            if (m_postgres) {
                // Each element compared by its key, as the value before In is.
                QStringList elements;
                QList<Node> part;
                const auto add = [&]() {
                    elements.append(u"g305.tkey("_s
                                    + renderItems(items(part, clause), clause).trimmed() + u')');
                    part.clear();
                };
                for (const Node &child : std::as_const(list.children)) {
                    if (child.kind == TokenKind::Operator && child.text == u","_s)
                        add();
                    else
                        part.append(child);
                }
                if (!part.isEmpty())
                    add();
                item.emptyIn = elements.isEmpty();
                item.text = u'(' + elements.join(u", "_s) + u')';
            } else {
                item.text = renderGroup(list, clause);
                // Its elements, should Currency be looked up in it.
                item.isList = true;
                item.clause = clause;
                item.holdsCurrency = mentionsCurrency(list.children);
                item.elements.append(QList<Node>());
                for (const Node &child : std::as_const(list.children)) {
                    if (child.kind == TokenKind::Operator && child.text == u","_s)
                        item.elements.append(QList<Node>());
                    else
                        item.elements.last().append(child);
                }
                if (item.elements.size() == 1 && item.elements.first().isEmpty())
                    item.elements.clear();
            }
        } else if (m_postgres && node.isGroup() && !result.isEmpty()
                   && result.last().word == u"IN"_s) {
            // A subquery's values are compared by their keys too.
            item.kind = Item::Value;
            item.text = u"(SELECT g305.tkey(access_in.value) FROM "_s + renderGroup(node, clause)
                + u" AS access_in(value))"_s;
        } else if (node.isGroup()) {
            item.kind = Item::Value;
            item.holdsCurrency = clause != Clause::From && mentionsCurrency(node.children);
            item.text = renderGroup(node, clause == Clause::From ? Clause::From : clause);
            item.isTruth = m_lastGroupTruth;
            // The server wants a name for a subquery in FROM, which Access does without.
            if (m_postgres && tablePosition && startsQuery(node.children)) {
                const Node *next = i + 1 < nodes.size() ? &nodes.at(i + 1) : nullptr;
                const bool named = next
                    && (next->upper() == u"AS"_s || next->kind == TokenKind::Name
                        || (next->kind == TokenKind::Word && !keywords().contains(next->upper())));
                if (!named)
                    item.text += u" AS access_table%1"_s.arg(++m_derivedTables);
            }
        } else {
            static const QSet<QString> arithmetic
                = {u"&"_s, u"\\"_s, u"^"_s, u"+"_s, u"-"_s, u"*"_s, u"/"_s, u"||"_s, u"%"_s};
            if (arithmetic.contains(node.text)) {
                item.kind = Item::Operator;
                item.op = node.text;
                item.text = node.text;
                if (node.text == u"*"_s
                    && (result.isEmpty() || result.last().kind != Item::Value)) {
                    item.kind = Item::Value;
                    item.isStar = true;
                }
            } else {
                item.kind = Item::Boundary;
                item.word = node.text;
                item.text = node.text;
                tablePosition = clause == Clause::From && node.text == u","_s;
            }
            afterAs = false;
            result.append(item);
            continue;
        }
        if (item.kind == Item::Value)
            tablePosition = false;
        afterAs = false;
        result.append(item);
    }
    return result;
}

QString Translator::plainText(const QList<Item> &items) const
{
    QString text;
    for (const Item &item : items)
        text += item.space + item.text;
    return text.trimmed();
}

// Access ranks the operators ^, unary -, * /, \, Mod, + -, & from the tightest; SQLite knows
// neither \ nor Mod nor ^ and ranks || above everything, so a run that holds one of them is
// rebuilt with calls whose arguments keep Access's grouping.
std::optional<QString> Translator::build(const QList<Item> &items, int level)
{
    if (items.isEmpty())
        return std::nullopt;
    const auto split = [&items](const QSet<QString> &ops, bool binaryOnly, QStringList *found) {
        QList<QList<Item>> parts(1);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item &item = items.at(i);
            const bool binary = i > 0 && items.at(i - 1).kind == Item::Value;
            if (item.kind == Item::Operator && ops.contains(item.op) && (!binaryOnly || binary)) {
                if (found)
                    found->append(item.text);
                parts.append(QList<Item>());
            } else {
                parts.last().append(item);
            }
        }
        return parts;
    };
    const auto contains = [&items](const QSet<QString> &ops) {
        for (const Item &item : items) {
            if (item.kind == Item::Operator && ops.contains(item.op))
                return true;
        }
        return false;
    };
    switch (level) {
    case 0: {
        const QList<QList<Item>> parts = split({u"&"_s}, false, nullptr);
        if (parts.size() == 1)
            return build(parts.first(), 1);
        QStringList arguments;
        for (const QList<Item> &part : parts) {
            const std::optional<QString> built = build(part, 1);
            if (!built)
                return std::nullopt;
            arguments.append(*built);
        }
        if (m_postgres) {
            for (QString &argument : arguments)
                argument = u"g305.vtext("_s + argument + u')';
            return u"g305.amp(ARRAY[%1])"_s.arg(arguments.join(u", "_s));
        }
        // A call takes at most 127 arguments; longer joins are joined in pieces, which gives the
        // same text and the same Null (only when every part is Null).
        constexpr qsizetype perCall = 100;
        while (arguments.size() > perCall) {
            QStringList joined;
            for (qsizetype k = 0; k < arguments.size(); k += perCall)
                joined.append(u"access_concat(%1)"_s.arg(arguments.mid(k, perCall).join(u", "_s)));
            arguments = joined;
        }
        return u"access_concat(%1)"_s.arg(arguments.join(u", "_s));
    }
    case 1: {
        // + joins two texts and moves a date by days, - gives the days between two dates, as
        // in Access; SQLite would take every text for 0 or its leading digits.
        // A long chain is one call (or a few, 100 terms each) worked out from the left: nested
        // calls would soon overflow the engine's parser.
        QStringList ops;
        const QList<QList<Item>> parts = split({u"+"_s, u"-"_s}, true, &ops);
        std::optional<QString> text = build(parts.first(), 2);
        if (m_postgres) {
            for (qsizetype i = 1; text && i < parts.size(); ++i) {
                const std::optional<QString> next = build(parts.at(i), 2);
                if (!next)
                    return std::nullopt;
                text = u"%1(%2, %3)"_s.arg(
                    ops.at(i - 1) == u"+"_s ? u"g305.plus"_s : u"g305.minus"_s, *text, *next);
            }
            return text;
        }
        if (parts.size() == 2 && text) {
            const std::optional<QString> next = build(parts.at(1), 2);
            if (!next)
                return std::nullopt;
            return u"%1(%2, %3)"_s.arg(ops.first() == u"+"_s ? u"access_add"_s : u"access_sub"_s,
                                       *text, *next);
        }
        // A call takes up to 127 arguments: the signs, the running result and 125 more terms.
        // Each further call nests once more, and the engine's parser allows about 30 levels.
        constexpr qsizetype perCall = 125;
        constexpr qsizetype maxCalls = 12;
        if (parts.size() > perCall * maxCalls + 1) {
            setError(u"Слишком длинная цепочка + и -: больше %1 слагаемых подряд. Разбейте "
                     u"выражение на части в скобках."_s.arg(perCall * maxCalls));
            return std::nullopt;
        }
        for (qsizetype i = 1; text && i < parts.size(); i += perCall) {
            QStringList operands{*text};
            QString signs;
            for (qsizetype k = i; k < std::min(parts.size(), i + perCall); ++k) {
                const std::optional<QString> next = build(parts.at(k), 2);
                if (!next)
                    return std::nullopt;
                operands.append(*next);
                signs += ops.at(k - 1);
            }
            text = u"access_chain('%1', %2)"_s.arg(signs, operands.join(u", "_s));
        }
        return text;
    }
    case 2:
    case 3: {
        const QString op = level == 2 ? u"MOD"_s : u"\\"_s;
        const QString function = m_postgres ? (level == 2 ? u"g305.amod"_s : u"g305.idiv"_s)
                                            : (level == 2 ? u"access_mod"_s : u"access_idiv"_s);
        const QList<QList<Item>> parts = split({op}, false, nullptr);
        std::optional<QString> text = build(parts.first(), level + 1);
        for (qsizetype i = 1; text && i < parts.size(); ++i) {
            const std::optional<QString> next = build(parts.at(i), level + 1);
            if (!next)
                return std::nullopt;
            text = u"%1(%2, %3)"_s.arg(function, *text, *next);
        }
        return text;
    }
    case 4: {
        // / always divides as decimals in Access (7 / 2 is 3.5); SQLite divides whole numbers.
        // * keeps a Currency product exact.
        const bool currency = std::any_of(items.cbegin(), items.cend(), [](const Item &item) {
            return item.isCurrency || item.holdsCurrency || item.isDate;
        });
        if (m_postgres && currency && (contains({u"*"_s}) || contains({u"/"_s}))) {
            // A date multiplied or divided counts its days.
            QList<Item> counted = items;
            for (Item &item : counted) {
                if (item.isDate) {
                    item.text = u"g305.days("_s + item.text + u')';
                    item.isDate = false;
                }
            }
            if (std::any_of(items.cbegin(), items.cend(),
                            [](const Item &item) { return item.isDate; }))
                return build(counted, level);
        }
        if (m_postgres && !contains({u"^"_s, u"/"_s})) {
            // Currency times Currency is Currency again, to four places; the server's numeric
            // product keeps eight.
            const qsizetype amounts = std::count_if(
                items.cbegin(), items.cend(), [](const Item &item) { return item.isCurrency; });
            if (amounts < 2 || !contains({u"*"_s}))
                return plainText(items);
            return u"CAST(g305.round_even(CAST(%1 AS numeric), 4) AS numeric(19, 4))"_s.arg(
                plainText(items));
        }
        if (!contains({u"^"_s, u"/"_s}) && !(currency && contains({u"*"_s})))
            return plainText(items);
        QStringList ops;
        const QList<QList<Item>> parts = split({u"*"_s, u"/"_s}, true, &ops);
        std::optional<QString> text = build(parts.first(), 5);
        for (qsizetype i = 1; text && i < parts.size(); ++i) {
            const std::optional<QString> next = build(parts.at(i), 5);
            if (!next)
                return std::nullopt;
            if (ops.at(i - 1) == u"/"_s)
                text = u"%1(%2, %3)"_s.arg(m_postgres ? u"g305.adiv"_s : u"access_div"_s, *text,
                                           *next);
            else if (currency && !m_postgres)
                text = u"access_mul(%1, %2)"_s.arg(*text, *next);
            else
                text = *text + u" * "_s + *next;
        }
        return text;
    }
    default: {
        // ^ binds tighter than a leading minus: -2^2 is -4.
        QString sign;
        qsizetype first = 0;
        while (first < items.size() && items.at(first).kind == Item::Operator
               && (items.at(first).op == u"-"_s || items.at(first).op == u"+"_s)) {
            sign += items.at(first).op;
            ++first;
        }
        const QList<Item> rest = items.mid(first);
        if (rest.isEmpty())
            return std::nullopt;
        QList<QList<Item>> parts(1);
        for (const Item &item : rest) {
            if (item.kind == Item::Operator && item.op == u"^"_s)
                parts.append(QList<Item>());
            else
                parts.last().append(item);
        }
        for (const QList<Item> &part : parts) {
            if (part.isEmpty())
                return std::nullopt;
        }
        QString text = plainText(parts.first());
        for (qsizetype i = 1; i < parts.size(); ++i)
            text = u"%1(%2, %3)"_s.arg(m_postgres ? u"pg_catalog.power"_s : u"access_pow"_s, text,
                                       plainText(parts.at(i)));
        return sign + text;
    }
    }
}

QString Translator::renderItems(const QList<Item> &items, Clause clause)
{
    // The run of values and operators from at up to the next boundary.
    const auto runEnd = [&items](qsizetype at) {
        while (at < items.size() && items.at(at).kind != Item::Boundary)
            ++at;
        return at;
    };
    const auto renderRun = [this](const QList<Item> &run) {
        bool special = false;
        for (const Item &item : run) {
            special = special || item.isCurrency || item.holdsCurrency || item.isDate
                || (item.kind == Item::Operator
                    && (item.op == u"&"_s || item.op == u"MOD"_s || item.op == u"\\"_s
                        || item.op == u"^"_s || item.op == u"/"_s || item.op == u"+"_s
                        || item.op == u"-"_s));
        }
        QString text;
        if (!special) {
            for (const Item &item : run)
                text += item.space + item.text;
            return text;
        }
        const std::optional<QString> built = build(run, 0);
        if (!built)
            setError(
                u"Пропущено значение рядом с оператором в выражении «%1»"_s.arg(plainText(run)));
        return run.first().space + built.value_or(QString());
    };
    const auto holdsCurrency = [](const QList<Item> &side) {
        return std::any_of(side.cbegin(), side.cend(),
                           [](const Item &item) { return item.isCurrency || item.holdsCurrency; });
    };
    // A side of a comparison with Currency: a number written out goes as its digits
    // (access_num), which a double would round.
    const auto operand = [&renderRun](const QList<Item> &side) {
        QString sign;
        qsizetype at = 0;
        while (at < side.size() && side.at(at).kind == Item::Operator
               && (side.at(at).op == u"-"_s || side.at(at).op == u"+"_s)) {
            sign += side.at(at).op;
            ++at;
        }
        if (at + 1 == side.size() && side.at(at).isNumber && sign.size() <= 1
            && side.at(at).plain.front().isDigit()) {
            return u"access_num("_s + sqlString(sign + side.at(at).plain) + u')';
        }
        return renderRun(side).trimmed();
    };
    QString text;
    // The run rendered last: where its text starts and the boundary after it.
    qsizetype lastRunText = -1;
    qsizetype lastRunEnd = -1;
    QList<Item> lastRun;
    qsizetype i = 0;
    while (i < items.size()) {
        if (items.at(i).kind == Item::Boundary) {
            const Item &boundary = items.at(i);
            const qsizetype at = i;
            text += boundary.space + boundary.text;
            ++i;
            // A value looked up in a list with Currency on either side compares exactly too.
            // (The server's amounts are exact numerics already.)
            if (!m_postgres && boundary.word == u"IN"_s && i < items.size() && items.at(i).isList) {
                const bool negated = lastRunEnd == at - 1 && items.at(at - 1).word == u"NOT"_s;
                const Item &list = items.at(i);
                if ((lastRunEnd == at || negated) && list.elements.size() < 120
                    && (holdsCurrency(lastRun) || list.holdsCurrency)) {
                    QStringList arguments{operand(lastRun)};
                    for (const QList<Node> &element : list.elements)
                        arguments.append(operand(this->items(element, list.clause)));
                    text.truncate(lastRunText);
                    text += lastRun.first().space + (negated ? u"NOT "_s : QString())
                        + u"access_in("_s + arguments.join(u", "_s) + u')';
                    ++i;
                    continue;
                }
            }
            // Access swaps the bounds of Between when the first is the greater.
            if (boundary.word == u"BETWEEN"_s) {
                const qsizetype lowEnd = runEnd(i);
                const qsizetype highEnd = lowEnd + 1 < items.size() ? runEnd(lowEnd + 1) : lowEnd;
                const bool negated = lastRunEnd == at - 1 && items.at(at - 1).word == u"NOT"_s;
                const bool tested = lastRunEnd == at || negated;
                if (!m_postgres && lowEnd > i && lowEnd < items.size()
                    && items.at(lowEnd).word == u"AND"_s && highEnd > lowEnd + 1 && tested
                    && (holdsCurrency(lastRun) || holdsCurrency(items.mid(i, lowEnd - i))
                        || holdsCurrency(items.mid(lowEnd + 1, highEnd - lowEnd - 1)))) {
                    // With Currency, the value and both bounds compare exactly.
                    text.truncate(lastRunText);
                    text += lastRun.first().space + (negated ? u"NOT "_s : QString())
                        + u"access_between(%1, %2, %3)"_s.arg(
                            operand(lastRun), operand(items.mid(i, lowEnd - i)),
                            operand(items.mid(lowEnd + 1, highEnd - lowEnd - 1)));
                    i = highEnd;
                } else if (lowEnd > i && lowEnd < items.size() && items.at(lowEnd).word == u"AND"_s
                           && highEnd > lowEnd + 1) {
                    const QString low = renderRun(items.mid(i, lowEnd - i)).trimmed();
                    const QString high
                        = renderRun(items.mid(lowEnd + 1, highEnd - lowEnd - 1)).trimmed();
                    if (m_postgres)
                        text += u" LEAST(g305.tkey(%1), g305.tkey(%2)) AND GREATEST(g305.tkey(%1), "
                                u"g305.tkey(%2))"_s.arg(low, high);
                    else
                        text += u" min(%1, %2) AND max(%1, %2)"_s.arg(low, high);
                    i = highEnd;
                }
            }
            continue;
        }
        qsizetype end = runEnd(i);
        const auto wordAt = [&items](qsizetype at) {
            return at >= 0 && at < items.size() && items.at(at).kind == Item::Boundary
                ? items.at(at).word
                : QString();
        };
        if (m_postgres
            && (wordAt(end) == u"LIKE"_s
                || (wordAt(end) == u"NOT"_s && wordAt(end + 1) == u"LIKE"_s))) {
            // LIKE with Access's wildcards, compared as texts are.
            const bool negated = wordAt(end) == u"NOT"_s;
            const qsizetype patternAt = end + (negated ? 2 : 1);
            const qsizetype patternEnd = runEnd(patternAt);
            if (patternEnd == patternAt) {
                setError(u"После LIKE пропущен шаблон."_s);
                return text;
            }
            const QString value = renderRun(items.mid(i, end - i)).trimmed();
            const QString pattern
                = renderRun(items.mid(patternAt, patternEnd - patternAt)).trimmed();
            text += items.at(i).space + (negated ? u"NOT "_s : QString())
                + u"g305.alike(g305.vtext(%1), g305.vtext(%2))"_s.arg(value, pattern);
            i = patternEnd;
            continue;
        }
        // x In (Null) is false and x Not In (Null) true, whatever x is.
        if (m_postgres && (wordAt(end) == u"IN"_s || wordAt(end) == u"NOT"_s)) {
            const qsizetype listAt = end + (wordAt(end) == u"NOT"_s ? 2 : 1);
            if (listAt < items.size() && items.at(listAt).emptyIn
                && (wordAt(end) == u"IN"_s || wordAt(end + 1) == u"IN"_s)) {
                text += items.at(i).space + (wordAt(end) == u"NOT"_s ? u"TRUE"_s : u"FALSE"_s);
                i = listAt + 1;
                continue;
            }
        }
        static const QSet<QString> comparisonWords
            = {u"="_s, u"<>"_s, u"!="_s, u"<"_s, u">"_s, u"<="_s, u">="_s};
        if (m_postgres && wordAt(end) != u"XOR"_s && wordAt(end) != u"EQV"_s
            && wordAt(end) != u"IMP"_s
            && (comparisonWords.contains(wordAt(i - 1)) || comparisonWords.contains(wordAt(end))
                || wordAt(end) == u"IN"_s || wordAt(end) == u"BETWEEN"_s
                || (wordAt(end) == u"NOT"_s
                    && (wordAt(end + 1) == u"IN"_s || wordAt(end + 1) == u"BETWEEN"_s)))) {
            // Compared by its key: texts as Access compares them, Yes/No as -1 and 0.
            const QList<Item> run = items.mid(i, end - i);
            QString operand = renderRun(run).trimmed();
            // A text compared with a number, a date or Yes/No is read as one, as the file does.
            const auto literal = [](const QList<Item> &side) {
                return side.size() == 1
                    && (side.first().isText || side.first().isNumber
                        || side.first().text.compare(u"NULL"_s, Qt::CaseInsensitive) == 0);
            };
            if (run.size() == 1 && run.first().isText) {
                QList<Item> other;
                if (comparisonWords.contains(wordAt(i - 1))) {
                    qsizetype start = i - 1;
                    while (start > 0 && items.at(start - 1).kind != Item::Boundary)
                        --start;
                    other = items.mid(start, i - 1 - start);
                } else if (comparisonWords.contains(wordAt(end))) {
                    other = items.mid(end + 1, runEnd(end + 1) - end - 1);
                }
                if (!other.isEmpty() && !literal(other))
                    operand = u"g305.as_type_of(%1, %2)"_s.arg(renderRun(other).trimmed(), operand);
            }
            // And the other way round: beside a number written out, a text is read as a number.
            if (!literal(run)) {
                QList<Item> other;
                if (comparisonWords.contains(wordAt(i - 1))) {
                    qsizetype start = i - 1;
                    while (start > 0 && items.at(start - 1).kind != Item::Boundary)
                        --start;
                    other = items.mid(start, i - 1 - start);
                } else if (comparisonWords.contains(wordAt(end))) {
                    other = items.mid(end + 1, runEnd(end + 1) - end - 1);
                }
                if (other.size() == 1 && other.first().isNumber)
                    operand = u"g305.beside_number(%1, %2)"_s.arg(other.first().text, operand);
            }
            text += items.at(i).space + u"g305.tkey("_s + operand + u')';
            i = end;
            continue;
        }
        static const QSet<QString> logical = {u"XOR"_s, u"EQV"_s, u"IMP"_s};
        if (end < items.size() && logical.contains(items.at(end).word)) {
            // a Xor b, a Eqv b, a Imp b, bit by bit as Access works them out; True is -1, so a
            // comparison in parentheses counts -1 for true. Xor binds before Eqv, Eqv before Imp,
            // and each goes from left to right. Access ranks them below the comparisons, And, Or
            // and Not, which would take the operands apart here, so beside them they are refused.
            static const QSet<QString> binding
                = {u"="_s,  u"=="_s,   u"<>"_s,   u"!="_s,      u"<"_s,      u">"_s,
                   u"<="_s, u">="_s,   u"AND"_s,  u"OR"_s,      u"NOT"_s,    u"IS"_s,
                   u"IN"_s, u"LIKE"_s, u"GLOB"_s, u"BETWEEN"_s, u"ESCAPE"_s, u"COLLATE"_s};
            QStringList operands;
            QStringList operators;
            qsizetype at = i;
            qsizetype stop = end;
            while (true) {
                const QList<Item> run = items.mid(at, stop - at);
                QString operand = renderRun(run).trimmed();
                if (m_postgres)
                    operand = u"g305.whole("_s + operand + u')';
                else if (run.size() == 1 && run.first().isTruth)
                    operand = u'-' + operand;
                operands.append(operand);
                if (stop >= items.size() || !logical.contains(items.at(stop).word))
                    break;
                operators.append(items.at(stop).word);
                at = stop + 1;
                stop = runEnd(at);
                if (stop == at) {
                    const QString word = operators.last();
                    setError(
                        u"После %1 пропущено значение"_s.arg(word.left(1) + word.mid(1).toLower()));
                    return text;
                }
            }
            const bool before = i > 0 && binding.contains(items.at(i - 1).word);
            const bool after = stop < items.size() && binding.contains(items.at(stop).word);
            if (before || after) {
                const QString word = operators.first();
                setError(u"%1 рядом со сравнением, And, Or или Not: возьмите части в скобки, "
                         u"например (Год = 1995) %1 (Пол = 'ж')"_s.arg(word.left(1)
                                                                       + word.mid(1).toLower()));
                return text;
            }
            // Xor first: each run of Xor becomes one call.
            for (qsizetype k = 0; k < operators.size();) {
                if (operators.at(k) != u"XOR"_s) {
                    ++k;
                    continue;
                }
                qsizetype last = k;
                while (last < operators.size() && operators.at(last) == u"XOR"_s)
                    ++last;
                QString call
                    = u"access_xor("_s + operands.mid(k, last - k + 1).join(u", "_s) + u')';
                if (m_postgres) {
                    call = operands.at(k);
                    for (qsizetype x = k + 1; x <= last; ++x)
                        call = u"g305.axor(%1, %2)"_s.arg(call, operands.at(x));
                }
                operands.remove(k, last - k + 1);
                operands.insert(k, call);
                operators.remove(k, last - k);
            }
            for (const QString &word : {u"EQV"_s, u"IMP"_s}) {
                for (qsizetype k = 0; k < operators.size();) {
                    if (operators.at(k) != word) {
                        ++k;
                        continue;
                    }
                    const QString call
                        = u"%1%2(%3, %4)"_s.arg(m_postgres ? u"g305.a"_s : u"access_"_s,
                                                word.toLower(), operands.at(k), operands.at(k + 1));
                    operands.remove(k, 2);
                    operands.insert(k, call);
                    operators.removeAt(k);
                }
            }
            // On the server a condition must be true or false: a number is true unless 0.
            const bool condition
                = clause == Clause::Where || clause == Clause::Having || clause == Clause::On;
            text += items.at(i).space
                + (m_postgres && condition ? u"(%1 <> 0)"_s.arg(operands.first())
                                           : operands.first());
            i = stop;
            continue;
        }
        const QList<Item> run = items.mid(i, end - i);
        // A comparison with Currency on either side compares exactly, in access_cmp; a number
        // written out goes to it as its digits, which a double would round.
        static const QSet<QString> comparisons
            = {u"="_s, u"=="_s, u"<>"_s, u"!="_s, u"<"_s, u">"_s, u"<="_s, u">="_s};
        if (!m_postgres && end + 1 < items.size() && comparisons.contains(items.at(end).word)) {
            const qsizetype rightEnd = runEnd(end + 1);
            const QList<Item> right = items.mid(end + 1, rightEnd - end - 1);
            if (!right.isEmpty() && (holdsCurrency(run) || holdsCurrency(right))
                && !(rightEnd < items.size() && logical.contains(items.at(rightEnd).word))) {
                const QString &word = items.at(end).word;
                const QString op = word == u"=="_s ? u"="_s : (word == u"!="_s ? u"<>"_s : word);
                text += run.first().space + u"access_cmp("_s + operand(run) + u", "_s
                    + operand(right) + u") "_s + op + u" 0"_s;
                i = rightEnd;
                continue;
            }
        }
        lastRunText = text.size();
        lastRunEnd = end;
        lastRun = run;
        text += renderRun(run);
        i = end;
    }
    return text;
}

// A query is rendered in passes: its clauses are told apart, DISTINCT on texts is turned into a
// grouping, each clause is rendered, and TOP becomes a LIMIT that keeps the ties.
QString Translator::renderQuery(const QList<Node> &nodes, bool outermost)
{
    std::optional<QueryClauses> clauses = splitClauses(nodes);
    if (!clauses || !checkDistinctRow(*clauses))
        return QString();
    const bool groupPending = groupForDistinct(*clauses);
    // A subquery has groups of its own, or none.
    const bool outerGrouped = m_grouped;
    const bool outerInAggregate = m_inAggregate;
    m_inAggregate = false;
    m_grouped = groupPending
        || std::any_of(clauses->segments.cbegin(), clauses->segments.cend(),
                       [](const QueryClauses::Segment &segment) {
                           return segment.clause == Clause::GroupBy;
                       });
    const RenderedQuery rendered = renderClauses(*clauses, groupPending, outermost);
    const QString text = clauses->tops == 0 ? rendered.text : applyTop(*clauses, rendered);
    m_grouped = outerGrouped;
    m_inAggregate = outerInAggregate;
    return text;
}

std::optional<QueryClauses> Translator::splitClauses(const QList<Node> &nodes)
{
    QueryClauses query;
    QList<QueryClauses::Segment> &segments = query.segments;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node &node = nodes.at(i);
        const QString upper = node.upper();
        const QString nextUpper = i + 1 < nodes.size() ? nodes.at(i + 1).upper() : QString();
        const auto start = [&](Clause clause, int words) {
            QueryClauses::Segment segment;
            segment.clause = clause;
            for (int k = 0; k < words; ++k)
                segment.header.append(nodes.at(i + k));
            segments.append(segment);
            i += words - 1;
        };
        if (upper == u"SELECT"_s) {
            start(Clause::SelectList, 1);
            // DISTINCT, then TOP n [PERCENT], come straight after SELECT.
            while (i + 1 < nodes.size()
                   && (nodes.at(i + 1).upper() == u"DISTINCT"_s
                       || nodes.at(i + 1).upper() == u"DISTINCTROW"_s
                       || nodes.at(i + 1).upper() == u"ALL"_s)) {
                // DISTINCTROW keeps whole records apart, which one table's rows are already.
                if (nodes.at(i + 1).upper() == u"DISTINCTROW"_s) {
                    query.distinctRow = true;
                    ++i;
                    continue;
                }
                if (nodes.at(i + 1).upper() == u"DISTINCT"_s && !query.distinct) {
                    query.distinct = true;
                    query.distinctAt = segments.size() - 1;
                }
                segments.last().header.append(nodes.at(++i));
            }
            if (i + 1 < nodes.size() && nodes.at(i + 1).upper() == u"TOP"_s) {
                ++query.tops;
                if (i + 2 >= nodes.size() || nodes.at(i + 2).kind != TokenKind::Number) {
                    setError(u"После TOP нужно число строк"_s);
                    return std::nullopt;
                }
                query.topCount = nodes.at(i + 2).text;
                i += 2;
                if (i + 1 < nodes.size() && nodes.at(i + 1).upper() == u"PERCENT"_s) {
                    query.topPercent = true;
                    ++i;
                }
            }
        } else if (upper == u"FROM"_s) {
            start(Clause::From, 1);
        } else if (upper == u"WHERE"_s) {
            start(Clause::Where, 1);
        } else if (upper == u"GROUP"_s && nextUpper == u"BY"_s) {
            start(Clause::GroupBy, 2);
        } else if (upper == u"HAVING"_s) {
            start(Clause::Having, 1);
        } else if (upper == u"ORDER"_s && nextUpper == u"BY"_s) {
            start(Clause::OrderBy, 2);
        } else if (upper == u"LIMIT"_s) {
            start(Clause::Limit, 1);
        } else if (upper == u"UNION"_s || upper == u"INTERSECT"_s || upper == u"EXCEPT"_s) {
            query.compound = true;
            start(Clause::Other, 1);
        } else if (node.kind == TokenKind::Operator && node.text == u";"_s) {
            start(Clause::Other, 1);
        } else {
            segments.last().body.append(node);
        }
    }
    return query;
}

bool Translator::checkDistinctRow(const QueryClauses &query)
{
    if (!query.distinctRow)
        return true;
    for (const QueryClauses::Segment &segment : query.segments) {
        if (segment.clause != Clause::From)
            continue;
        for (const Node &node : segment.body) {
            if (node.upper() == u"JOIN"_s || node.text == u","_s || node.isGroup()) {
                setError(u"DISTINCTROW поддерживается только для одной таблицы"_s);
                return false;
            }
        }
    }
    return true;
}

// DISTINCT compares texts byte by byte in SQLite; grouping by every column with the text
// comparison gives the rows Access gives. A query that already groups or sums keeps it.
bool Translator::groupForDistinct(QueryClauses &query)
{
    if (!query.distinct || query.compound)
        return false;
    for (const QueryClauses::Segment &segment : std::as_const(query.segments)) {
        if (segment.clause == Clause::GroupBy || segment.clause == Clause::Having)
            return false;
        if (segment.clause == Clause::SelectList
            && (hasAggregate(segment.body) || hasStar(segment.body)))
            return false;
    }
    QList<Node> &header = query.segments[query.distinctAt].header;
    for (qsizetype k = 0; k < header.size(); ++k) {
        if (header.at(k).upper() == u"DISTINCT"_s) {
            header.removeAt(k);
            break;
        }
    }
    query.distinct = false;
    return true;
}

// The first SELECT names the result's columns: each expression without a name of its own
// is called Expr1000, Expr1001, … as Access calls it.
QString Translator::renderSelectList(const QList<Item> &list, bool outermost, bool firstSelect,
                                     RenderedQuery &query)
{
    QString body;
    QList<QList<Item>> columns(1);
    QList<Item> commas;
    for (const Item &item : list) {
        if (item.kind == Item::Boundary && item.word == u","_s) {
            commas.append(item);
            columns.append(QList<Item>());
        } else {
            columns.last().append(item);
        }
    }
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QList<Item> &column = columns.at(c);
        bool named = false;
        qsizetype asAt = -1;
        for (qsizetype k = 0; k < column.size(); ++k) {
            if (column.at(k).kind == Item::Boundary && column.at(k).word == u"AS"_s) {
                named = true;
                asAt = k;
            }
        }
        QList<Item> expressionItems = asAt < 0 ? column : column.mid(0, asAt);
        // A Currency column shown as it is stays the column itself, so the result can
        // still be edited.
        if (expressionItems.size() == 1 && expressionItems.first().isCurrency && !m_postgres) {
            expressionItems.first().text = expressionItems.first().plain;
            expressionItems.first().isCurrency = false;
        }
        QString expression = renderItems(expressionItems);
        // A comparison shown as a value is True or False, -1 or 0 in Access.
        const bool truthCall = m_postgres && expressionItems.size() == 1
            && expressionItems.first().isTruth && expressionItems.first().kind == Item::Value
            && !expressionItems.first().text.startsWith(u'(');
        if (yieldsTruth(expressionItems) || truthCall) {
            qsizetype lead = 0;
            while (lead < expression.size() && expression.at(lead).isSpace())
                ++lead;
            // The server's true and false are shown as Access shows them.
            expression = expression.left(lead)
                + (m_postgres ? u"-CAST(("_s + expression.mid(lead) + u") AS integer)"_s
                              : u"-("_s + expression.mid(lead) + u')');
        }
        QString rendered = expression + (asAt < 0 ? QString() : renderItems(column.mid(asAt)));
        const bool plainColumn = column.size() == 1 && column.first().kind == Item::Value
            && (column.first().isColumn || column.first().isStar);
        if (firstSelect) {
            query.selectExpressions.append(expression);
            query.selectNames.append(asAt >= 0 && asAt + 1 < column.size()
                                         ? column.at(asAt + 1).text
                                         : (plainColumn ? column.first().plain : QString()));
        }
        if (outermost && firstSelect && !named && !plainColumn && !column.isEmpty()) {
            QString name = u"Expr%1"_s.arg(1000 + m_expressions++);
            if (m_postgres)
                name = postgresName(name);
            rendered += u" AS "_s + name;
            if (!query.selectNames.isEmpty())
                query.selectNames.last() = name;
        }
        if (c > 0)
            body += commas.at(c - 1).space + commas.at(c - 1).text;
        body += rendered;
    }
    return body;
}

RenderedQuery Translator::renderClauses(const QueryClauses &query, bool groupPending,
                                        bool outermost)
{
    RenderedQuery out;
    bool firstSelect = true;
    const auto distinctGroup = [this, &out]() {
        QStringList keys;
        if (m_postgres) {
            for (const QString &expression : std::as_const(out.distinctKeys))
                keys.append(u"g305.tkey("_s + expression.trimmed() + u')');
            return u" GROUP BY "_s + keys.join(u", "_s);
        }
        for (const QString &expression : std::as_const(out.selectExpressions))
            keys.append(u'(' + expression + u") COLLATE "_s + QLatin1StringView(textCollation));
        return u" GROUP BY "_s + keys.join(u", "_s);
    };
    // Each SELECT of the query sees the tables of its own FROM.
    m_scopes.append(QList<Source>());
    for (qsizetype k = 0; k < query.segments.size(); ++k) {
        const QueryClauses::Segment &segment = query.segments.at(k);
        if (segment.clause == Clause::SelectList) {
            m_scopes.last().clear();
            for (qsizetype f = k + 1;
                 f < query.segments.size() && query.segments.at(f).clause != Clause::SelectList;
                 ++f) {
                if (query.segments.at(f).clause == Clause::From) {
                    m_scopes.last() = sources(query.segments.at(f).body);
                    break;
                }
            }
        }
        if (groupPending
            && (segment.clause == Clause::OrderBy || segment.clause == Clause::Limit
                || (segment.clause == Clause::Other && !segment.header.isEmpty()))) {
            const QString group = distinctGroup();
            out.text += group;
            out.fromToHaving += group;
            groupPending = false;
        }
        QString header;
        for (const Node &node : segment.header)
            header += node.space + node.text;
        QString body;
        if (m_postgres && groupPending && firstSelect && segment.clause == Clause::SelectList) {
            // The keys of DISTINCT's groups are the expressions themselves, not the values
            // shown for their groups.
            m_grouped = false;
            const QList<Item> plain = items(segment.body, Clause::SelectList);
            m_grouped = true;
            QList<Item> column;
            const auto addKey = [&]() {
                qsizetype asAt = column.size();
                for (qsizetype k = 0; k < column.size(); ++k) {
                    if (column.at(k).kind == Item::Boundary && column.at(k).word == u"AS"_s)
                        asAt = k;
                }
                out.distinctKeys.append(renderItems(column.mid(0, asAt), Clause::SelectList));
                column.clear();
            };
            for (const Item &item : plain) {
                if (item.kind == Item::Boundary && item.word == u","_s)
                    addKey();
                else
                    column.append(item);
            }
            addKey();
        }
        const QList<Item> list = items(segment.body, segment.clause);
        if (segment.clause == Clause::SelectList) {
            body = renderSelectList(list, outermost, firstSelect, out);
            firstSelect = false;
        } else if (m_postgres
                   && (segment.clause == Clause::OrderBy || segment.clause == Clause::GroupBy)) {
            if (query.compound && segment.clause == Clause::OrderBy)
                setError(u"ORDER BY после UNION в запросе к серверу не поддерживается."_s);
            body = renderPostgresTerms(
                list, segment.clause == Clause::OrderBy ? u"g305.okey"_s : u"g305.tkey"_s,
                segment.clause == Clause::OrderBy, out);
        } else {
            body = renderItems(list, segment.clause);
        }
        if (segment.clause == Clause::From || segment.clause == Clause::Where
            || segment.clause == Clause::GroupBy || segment.clause == Clause::Having) {
            out.fromToHaving += header + body;
        }
        if (segment.clause == Clause::OrderBy) {
            out.orderTerms = QList<QList<Item>>(1);
            for (const Item &item : list) {
                if (item.kind == Item::Boundary && item.word == u","_s)
                    out.orderTerms.append(QList<Item>());
                else
                    out.orderTerms.last().append(item);
            }
        }
        if (segment.clause == Clause::Limit)
            out.hasLimit = true;
        out.text += header + body;
    }

    if (groupPending) {
        QString end;
        while (!out.text.isEmpty() && (out.text.back() == u';' || out.text.back().isSpace())) {
            end.prepend(out.text.back());
            out.text.chop(1);
        }
        const QString group = distinctGroup();
        out.text += group + end;
        out.fromToHaving += group;
    }
    m_scopes.removeLast();
    return out;
}

// TOP n [PERCENT] as a LIMIT; with ORDER BY, Access keeps every row that ties with the last one.
QString Translator::applyTop(const QueryClauses &query, const RenderedQuery &rendered)
{
    QString text = rendered.text;
    if (query.tops > 1 || query.compound) {
        setError(u"TOP в объединении запросов (UNION) не поддерживается"_s);
        return text;
    }
    if (rendered.hasLimit) {
        setError(u"TOP и LIMIT в одном запросе"_s);
        return text;
    }
    const QString &topCount = query.topCount;
    bool ok = false;
    const double count = topCount.toDouble(&ok);
    if (!ok || count <= 0 || (!query.topPercent && count != std::trunc(count))
        || (query.topPercent && count > 100)) {
        setError(u"Неверное число после TOP: %1"_s.arg(topCount));
        return text;
    }
    // The statement may end in ";", which must stay last.
    QString tail;
    while (text.endsWith(u';') || (!text.isEmpty() && text.back().isSpace())) {
        tail.prepend(text.back());
        text.chop(1);
    }
    if (m_postgres) {
        const QString all = u"(SELECT pg_catalog.count(*) FROM (SELECT 1 %1) AS access_rows)"_s.arg(
            rendered.fromToHaving);
        const QString wanted = query.topPercent
            ? u"CAST(pg_catalog.ceil(%1 * %2 / 100.0) AS bigint)"_s.arg(all, topCount)
            : topCount;
        return applyPostgresTop(query, rendered, text, tail, wanted);
    }
    const QString all = u"(SELECT count(*) FROM (SELECT 1 %1))"_s.arg(rendered.fromToHaving);
    const QString wanted = query.topPercent
        ? u"(SELECT CAST(x AS INTEGER) + (x > CAST(x AS INTEGER)) FROM (SELECT %1 * %2 / 100.0 AS x))"_s
              .arg(all, topCount)
        : topCount;
    if (rendered.orderTerms.isEmpty()) {
        return text + u" LIMIT "_s + wanted + tail;
    }
    if (query.distinct) {
        setError(u"TOP вместе с DISTINCT и ORDER BY не поддерживается"_s);
        return text;
    }
    // The LIMIT counts the rows whose rank by the sort order is within n.
    const QStringList &selectExpressions = rendered.selectExpressions;
    QStringList terms;
    for (const QList<Item> &term : rendered.orderTerms) {
        if (term.isEmpty())
            continue;
        const Item &head = term.first();
        QString expression;
        if (head.kind == Item::Value && head.isNumber) {
            const int column = head.plain.toInt() - 1;
            if (column < 0 || column >= selectExpressions.size()
                || selectExpressions.at(column) == u"*"_s) {
                setError(u"ORDER BY %1 при TOP: нет такого столбца"_s.arg(head.plain));
                return text;
            }
            expression = u'(' + selectExpressions.at(column) + u") COLLATE "_s
                + QLatin1StringView(textCollation);
        } else if (head.kind == Item::Value && head.isColumn) {
            const qsizetype column = rendered.selectNames.indexOf(head.plain);
            if (column >= 0 && selectExpressions.at(column) != head.plain)
                expression = u'(' + selectExpressions.at(column) + u") COLLATE "_s
                    + QLatin1StringView(textCollation);
        }
        // TOP keeps every row tied with the last one; texts that differ only in case are tied.
        QList<Item> tied = term;
        const QString byCase = collateClause(Clause::OrderBy);
        for (Item &item : tied) {
            if (item.text.endsWith(byCase)) {
                item.text.chop(byCase.size());
                item.text += collateClause(Clause::Where);
            }
        }
        if (expression.isEmpty())
            terms.append(renderItems(tied).trimmed());
        else
            terms.append(expression + u' ' + renderItems(tied.mid(1)).trimmed());
    }
    const QString ranked = u"SELECT rank() OVER (ORDER BY %1) AS access_rank %2"_s.arg(
        terms.join(u", "_s), rendered.fromToHaving);
    return text
        + u" LIMIT (SELECT count(*) FROM (%1) WHERE access_rank <= %2)"_s.arg(ranked, wanted)
        + tail;
}

// A call on the server: Access's function by the server's or the dialect's own, each argument
// rendered alone; a name the dialect does not know is refused.
QString Translator::renderPostgresCall(const Node &name, const Node &group, Clause clause)
{
    const QString upper = name.text.toUpper();
    QList<QList<Node>> parts(1);
    for (const Node &child : group.children) {
        if (child.kind == TokenKind::Operator && child.text == u","_s)
            parts.append(QList<Node>());
        else if (child.kind != TokenKind::Space)
            parts.last().append(child);
    }
    if (parts.size() == 1 && parts.first().isEmpty())
        parts.clear();
    const bool outerInAggregate = m_inAggregate;
    if (AccessDialect::isPostgresAggregate(upper))
        m_inAggregate = true;
    const Clause inner = clause == Clause::From ? Clause::Other : clause;
    QStringList arguments;
    for (const QList<Node> &part : std::as_const(parts)) {
        if (part.isEmpty()) {
            setError(u"Функция %1: пропущен аргумент."_s.arg(name.text));
            break;
        }
        arguments.append(renderItems(items(part, inner), inner).trimmed());
    }
    m_inAggregate = outerInAggregate;
    QString error;
    const std::optional<QString> call = AccessDialect::postgresCall(
        name.text, arguments, mentionsCurrency(group.children), &error);
    if (!call) {
        setError(error);
        return QString();
    }
    return *call;
}

// A name on the server: quoted as typed (the import keeps names as they are), and never one of
// the server's own catalogs, which a query of the group's lists has no need to read.
QString Translator::postgresNamePart(const Node &node)
{
    if (node.kind == TokenKind::Operator)
        return node.text; // t.*
    QString name = node.text;
    if (node.kind == TokenKind::Name)
        name = name.mid(1, name.size() - 2).replace(u"\"\""_s, u"\""_s);
    const QString folded = name.toCaseFolded();
    if (folded.startsWith(u"pg_"_s) || folded == u"information_schema"_s)
        setError(u"Обращение к служебным таблицам сервера (%1) не допускается."_s.arg(name));
    return node.kind == TokenKind::Name ? node.text : postgresName(name);
}

// ORDER BY and GROUP BY terms on the server, each compared by its key; an ORDER BY term that
// names a column of the result by its name or number stands for that column's expression.
QString Translator::renderPostgresTerms(const QList<Item> &list, const QString &key, bool order,
                                        const RenderedQuery &query)
{
    QList<QList<Item>> terms(1);
    QList<Item> commas;
    for (const Item &item : list) {
        if (item.kind == Item::Boundary && item.word == u","_s) {
            commas.append(item);
            terms.append(QList<Item>());
        } else {
            terms.last().append(item);
        }
    }
    static const QSet<QString> suffixes = {u"ASC"_s, u"DESC"_s, u"NULLS"_s};
    QString text;
    for (qsizetype t = 0; t < terms.size(); ++t) {
        const QList<Item> &term = terms.at(t);
        qsizetype end = 0;
        while (end < term.size()
               && !(term.at(end).kind == Item::Boundary && suffixes.contains(term.at(end).word)))
            ++end;
        if (t > 0)
            text += commas.at(t - 1).space + commas.at(t - 1).text;
        if (end == 0) {
            setError(u"Пропущено выражение в ORDER BY или GROUP BY."_s);
            return text;
        }
        QString expression;
        const Item &head = term.first();
        if (end == 1 && head.kind == Item::Value && head.isNumber && order) {
            const int column = head.plain.toInt() - 1;
            if (column < 0 || column >= query.selectExpressions.size()
                || query.selectExpressions.at(column).trimmed() == u"*"_s) {
                setError(u"ORDER BY %1: нет такого поля."_s.arg(head.plain));
                return text;
            }
            expression = query.selectExpressions.at(column).trimmed();
        } else if (end == 1 && head.kind == Item::Value && head.isNumber) {
            setError(u"GROUP BY с номером поля в запросе к серверу не поддерживается: "
                     u"назовите поле."_s);
            return text;
        } else if (end == 1 && head.kind == Item::Value && head.isColumn && order) {
            const qsizetype column = query.selectNames.indexOf(head.plain);
            if (column >= 0 && query.selectExpressions.at(column).trimmed() != head.plain)
                expression = query.selectExpressions.at(column).trimmed();
        }
        if (expression.isEmpty())
            expression = renderItems(term.mid(0, end), Clause::OrderBy).trimmed();
        QString suffix = renderItems(term.mid(end));
        // Access sorts Nulls before every value, as the file does; the server, after.
        if (order) {
            bool descending = false;
            bool nulls = false;
            for (const Item &item : term.mid(end)) {
                descending = descending || item.word == u"DESC"_s;
                nulls = nulls || item.word == u"NULLS"_s;
            }
            if (!nulls)
                suffix += descending ? u" NULLS LAST"_s : u" NULLS FIRST"_s;
        }
        text += head.space + key + u'(' + expression + u')' + suffix;
    }
    return text;
}

// TOP on the server: LIMIT, and with ORDER BY the count of rows ranked within n, texts that
// differ only in letter case tied.
QString Translator::applyPostgresTop(const QueryClauses &query, const RenderedQuery &rendered,
                                     const QString &text, const QString &tail,
                                     const QString &wanted)
{
    if (rendered.orderTerms.isEmpty())
        return text + u" LIMIT "_s + wanted + tail;
    if (query.distinct) {
        setError(u"TOP вместе с DISTINCT и ORDER BY не поддерживается"_s);
        return text;
    }
    QList<Item> order;
    for (qsizetype t = 0; t < rendered.orderTerms.size(); ++t) {
        if (t > 0) {
            Item comma;
            comma.kind = Item::Boundary;
            comma.word = u","_s;
            comma.text = u","_s;
            order.append(comma);
        }
        order.append(rendered.orderTerms.at(t));
    }
    const QString terms = renderPostgresTerms(order, u"g305.tkey"_s, true, rendered);
    const QString ranked = u"SELECT pg_catalog.rank() OVER (ORDER BY %1) AS access_rank %2"_s.arg(
        terms.trimmed(), rendered.fromToHaving);
    return text
        + u" LIMIT (SELECT pg_catalog.count(*) FROM (%1) AS access_ranked WHERE access_rank <= %2)"_s
              .arg(ranked, wanted)
        + tail;
}

Result<QString> Translator::translate(const QString &sql)
{
    Result<QList<Token>> tokens = tokenize(sql, m_postgres);
    if (!tokens)
        return tokens.error();
    qsizetype at = 0;
    Result<QList<Node>> nodes = groupTokens(*tokens, at, 0);
    if (!nodes)
        return nodes.error();
    if (m_postgres) {
        // One SELECT, perhaps with a ";" at its end, which the server is not sent.
        const auto semicolon = std::find_if(nodes->begin(), nodes->end(), [](const Node &node) {
            return node.kind == TokenKind::Operator && node.text == u";"_s;
        });
        const bool more = std::any_of(semicolon, nodes->end(), [](const Node &node) {
            return node.kind != TokenKind::Space && node.text != u";"_s;
        });
        const auto first = std::find_if(nodes->cbegin(), nodes->cend(), [](const Node &node) {
            return node.kind != TokenKind::Space;
        });
        if (more || first == nodes->cend() || first->upper() != u"SELECT"_s)
            return makeError(
                u"К серверу отправляется только один запрос SELECT на языке Access."_s);
        nodes->erase(semicolon, nodes->end());
    }
    QString text = startsQuery(*nodes) ? renderQuery(*nodes, true)
                                       : renderItems(items(*nodes, Clause::Other));
    if (!m_error.isEmpty())
        return makeError(m_error);
    return text;
}

} // namespace

Result<QString> AccessDialect::translateForPostgres(const QString &sql,
                                                    const QSet<QString> &currencyColumns)
{
    Translator translator(CurrencyColumns(currencyColumns), true);
    return translator.translate(sql);
}

Result<QString> translateAccessSql(const QString &sql, const CurrencyColumns &currency)
{
    Translator translator(currency, false);
    return translator.translate(sql);
}
