// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/access/sqllexer.h"

#include <QList>
#include <QString>
#include <QStringView>

// The little of SQL's lexical form that the datasets need: quoting names they put into their
// own statements, and finding the shape of a query the user typed.

// A name as a quoted identifier, so any table or column name stands for itself.
QString quoteIdentifier(const QString &name);

struct SqlToken
{
    enum class Kind {
        Word, // keyword or bare name
        Name, // "quoted", [bracketed] or `backquoted` name
        String, // 'literal'
        Number,
        Symbol, // one character of punctuation or an operator
    };
    Kind kind = Kind::Symbol;
    qsizetype begin = 0; // in the text, in UTF-16 code units
    qsizetype end = 0;
    int depth = 0; // parentheses open around the token
    QString text;

    bool isWord(QStringView word) const
    {
        return kind == Kind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
};

// Tokens without blanks and comments, read as the dialect reads them (an Access #date# is a
// String). An unterminated literal, name or comment runs to the end.
QList<SqlToken> tokenizeSql(QStringView sql, SqlLexer::Dialect dialect = SqlLexer::Dialect::Sqlite);

// Why the statement is not a plain "SELECT columns FROM one table [WHERE …] [ORDER BY …]
// [LIMIT …]" (Russian, for the user), or an empty text when it is one. With such a query each
// result row is one row of that table.
QString plainSelectObstacle(const QList<SqlToken> &tokens);

// Where a column may be put in front of the select list: after "SELECT" (and "ALL").
qsizetype selectListStart(const QList<SqlToken> &tokens);
