// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessfunctionsinternal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QTime>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace AccessDialect {

namespace {

// ---------------------------------------------------------------------------------------------
// Text as Access's General sort order compares it, in three levels: the letters first, letter
// case ignored (Ё counts as Е and Å as A, each with a mark); then the marks, position by
// position; then, for ordering only, letter case (small before capital). Й stays a letter of its
// own, as in the Russian alphabet.

struct LetterKey
{
    char32_t letter = 0; // the base letter, case-folded
    char32_t mark = 0; // its first combining mark, 0 when it has none
    bool capital = false;
};

LetterKey letterKey(char32_t c)
{
    LetterKey key;
    key.capital = QChar::isUpper(c) || QChar::isTitleCase(c);
    char32_t base = c;
    // Canonical decompositions only: a ligature or a circled letter is not a letter with a mark.
    for (int depth = 0; depth < 4 && base >= 0xc0 && base != U'й' && base != U'Й'
         && QChar::decompositionTag(base) == QChar::Canonical;
         ++depth) {
        const QString parts = QChar::decomposition(base);
        if (parts.isEmpty())
            break;
        const char32_t first = parts.at(0).isHighSurrogate() && parts.size() > 1
            ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
            : parts.at(0).unicode();
        const qsizetype after = QChar::requiresSurrogates(first) ? 2 : 1;
        if (after < parts.size() && key.mark == 0)
            key.mark = parts.at(after).unicode();
        base = first;
    }
    key.letter = QChar::toCaseFolded(base);
    return key;
}
} // namespace

// One weight per character for LIKE: the letter, then its mark, so [а-я] holds ё and [a-b]
// holds å, while "е" and "ё" stay different characters.
quint64 sortWeight(char32_t c)
{
    const LetterKey key = letterKey(c);
    return quint64(key.letter) << 21 | key.mark;
}

int compareText(const char16_t *a, qsizetype aSize, const char16_t *b, qsizetype bSize,
                Level deepest)
{
    for (Level level : {Level::Letter, Level::Mark, Level::Capital}) {
        if (level > deepest)
            break;
        CodePoints left(a, aSize);
        CodePoints right(b, bSize);
        while (!left.atEnd() && !right.atEnd()) {
            const LetterKey x = letterKey(left.next());
            const LetterKey y = letterKey(right.next());
            if (level == Level::Letter && x.letter != y.letter)
                return x.letter < y.letter ? -1 : 1;
            if (level == Level::Mark && x.mark != y.mark)
                return x.mark < y.mark ? -1 : 1;
            if (level == Level::Capital && x.capital != y.capital)
                return x.capital ? 1 : -1;
        }
        if (!left.atEnd() || !right.atEnd())
            return left.atEnd() ? -1 : 1;
    }
    return 0;
}

int collateText(void *, int aBytes, const void *a, int bBytes, const void *b)
{
    return compareText(static_cast<const char16_t *>(a), aBytes / 2,
                       static_cast<const char16_t *>(b), bBytes / 2, Level::Mark);
}

int collateOrder(void *, int aBytes, const void *a, int bBytes, const void *b)
{
    return compareText(static_cast<const char16_t *>(a), aBytes / 2,
                       static_cast<const char16_t *>(b), bBytes / 2, Level::Capital);
}

} // namespace AccessDialect
