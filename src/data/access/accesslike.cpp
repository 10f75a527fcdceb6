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
// LIKE as the Jet data provider reads it (ANSI-92 wildcards): % any run, _ one character,
// [abc], [a-z], [^abc] or [!abc] one character of (or not of) a set; letter case does not count.

struct PatternElement
{
    enum Kind { AnyRun, AnyOne, Literal, Set } kind = Literal;
    // Stays at the default kind for plain and escaped characters, so only the weight has to be set
    // for those.
    quint64 weight = 0; // Literal
    // Inclusive weight bounds; a single character is stored as a range whose two ends are equal.
    QList<std::pair<quint64, quint64>> ranges; // Set
    bool negated = false; // Set
};

// Turns the pattern text into elements in one pass, or gives none when it is malformed: an escape
// with nothing after it, a set without its closing bracket, or a range that runs backwards. An
// escape of 0 means that no escape is in force.
std::optional<QList<PatternElement>> compilePattern(const QString &pattern, char32_t escape)
{
    // Split into code points first, so a character stored as a surrogate pair is one element and
    // can be a range's end.
    QList<char32_t> points;
    CodePoints walk(reinterpret_cast<const char16_t *>(pattern.utf16()), pattern.size());
    while (!walk.atEnd())
        points.append(walk.next());
    QList<PatternElement> elements;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points.at(i);
        PatternElement element;
        // Tested before the wildcards, so the escape keeps its role even if it is itself % or _.
        // The character after it becomes a literal whatever it is: with escape "!", "!%" matches a
        // percent sign.
        if (escape != 0 && c == escape) {
            if (++i >= points.size())
                return std::nullopt;
            element.weight = sortWeight(points.at(i));
        } else if (c == U'%') {
            // A run of % means the same as one, so the repeats are dropped.
            if (!elements.isEmpty() && elements.last().kind == PatternElement::AnyRun)
                continue;
            element.kind = PatternElement::AnyRun;
        } else if (c == U'_') {
            element.kind = PatternElement::AnyOne;
        } else if (c == U'[') {
            element.kind = PatternElement::Set;
            qsizetype j = i + 1;
            if (j < points.size() && (points.at(j) == U'^' || points.at(j) == U'!')) {
                element.negated = true;
                ++j;
            }
            bool closed = false;
            for (; j < points.size(); ++j) {
                if (points.at(j) == U']') {
                    closed = true;
                    break;
                }
                const quint64 low = sortWeight(points.at(j));
                quint64 high = low;
                // A hyphen makes a range only between two characters. In "[a-c]" this takes a to c
                // and moves j to c; in "[a-]" the bracket follows the hyphen, so a and the hyphen
                // are two single members.
                if (j + 2 < points.size() && points.at(j + 1) == U'-' && points.at(j + 2) != U']') {
                    high = sortWeight(points.at(j + 2));
                    j += 2;
                }
                if (high < low)
                    return std::nullopt;
                element.ranges.append({low, high});
            }
            if (!closed)
                return std::nullopt;
            // Leaves i on the closing bracket, which the outer loop then steps over.
            i = j;
        } else {
            element.weight = sortWeight(c);
        }
        elements.append(element);
    }
    return elements;
}

bool elementMatches(const PatternElement &element, quint64 weight)
{
    switch (element.kind) {
    case PatternElement::AnyOne:
        return true;
    case PatternElement::Literal:
        return element.weight == weight;
    case PatternElement::Set: {
        bool inside = false;
        for (const auto &[low, high] : element.ranges)
            inside = inside || (weight >= low && weight <= high);
        // A set without ranges holds nothing, so "[]" matches no character and "[^]" matches any
        // one.
        return inside != element.negated;
    }
    // matchPattern handles % before it calls here, so this case only completes the switch.
    case PatternElement::AnyRun:
        break;
    }
    return false;
}

// Every element but % takes exactly one character, so the classic wildcard walk with one
// backtracking point is enough.
bool matchPattern(const QList<PatternElement> &pattern, const QList<quint64> &text)
{
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern.at(p).kind == PatternElement::AnyRun) {
            // Remembers the latest % and lets it take nothing at first; the walk goes on with the
            // element after it.
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && elementMatches(pattern.at(p), text.at(t))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // On a mismatch the latest % takes one more character and the rest is tried again. For
            // "%ab" on "aab", b fails at the second a, so % takes the first a and "ab" then
            // matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // With the text used up, a trailing % can still match the empty run; anything else left over
    // means no match.
    while (p < pattern.size() && pattern.at(p).kind == PatternElement::AnyRun)
        ++p;
    return p == pattern.size();
}
} // namespace

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // like(pattern, text[, escape]) stands for "text LIKE pattern [ESCAPE escape]".
    for (int i = 0; i < argc; ++i) {
        // A NULL in any argument, the escape included, makes the result NULL rather than false.
        if (isNull(argv[i]))
            return sqlite3_result_null(context);
    }
    char32_t escape = 0;
    if (argc == 3) {
        const QString escapeText = valueText(argv[2]);
        // Counts UTF-16 units, so an empty escape is refused, and so is a character that needs a
        // surrogate pair.
        if (escapeText.size() != 1)
            return fail(context, u"ESCAPE требует ровно один символ"_s);
        escape = escapeText.at(0).unicode();
    }
    const std::optional<QList<PatternElement>> pattern = compilePattern(valueText(argv[0]), escape);
    if (!pattern)
        return fail(context, u"Неверный шаблон в LIKE: «%1»"_s.arg(valueText(argv[0])));
    const QString text = valueText(argv[1]);
    // One weight per code point, made by the same sortWeight as the pattern's, since the two sides
    // are compared only by weight.
    QList<quint64> weights;
    weights.reserve(text.size());
    CodePoints walk(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    while (!walk.atEnd())
        weights.append(sortWeight(walk.next()));
    sqlite3_result_int(context, matchPattern(*pattern, weights) ? 1 : 0);
}

} // namespace AccessDialect
