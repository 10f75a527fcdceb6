// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// The one lexer of SQL text in the program, for both dialects it reads: SQLite's, as the engine
// reads what the datasets prepare, and Access's, as the group types it. They differ in what a
// quote, a minus or a hash starts:
//   SQLite: '…' a text, "…" and `…` and […] names, -- and /* */ comments, words of any letters
//           or characters past ASCII;
//   Access: '…' and "…" texts, […] and `…` names, #…# dates, no comments (-- is two minus
//           signs), words of letters; 305.Фамилия is the name 305 and a dot.
namespace SqlLexer {

enum class Dialect { Sqlite, Access };

struct Lexeme
{
    enum class Kind {
        Space,
        Comment, // SQLite only
        Word, // keyword or bare name
        Number,
        String, // a text literal, quotes included
        Name, // a quoted or bracketed name, quotes included
        Date, // Access only: #…#, hashes included
        Symbol, // one character of punctuation or an operator
    };
    Kind kind = Kind::Symbol;
    qsizetype begin = 0; // in the text, in UTF-16 code units
    qsizetype end = 0;
    // False when a literal, name, date or comment runs to the end of the text unclosed.
    bool closed = true;
};

// The lexeme that starts at `at`, which is within the text.
Lexeme next(QStringView sql, qsizetype at, Dialect dialect);

bool isWordStart(QChar c, Dialect dialect);
bool isWordPart(QChar c, Dialect dialect);

} // namespace SqlLexer
