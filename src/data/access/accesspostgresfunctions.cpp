// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessdialectinternal.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

// Access's functions as the server computes them: the server's own where they mean the same
// (always schema-qualified, so no object of a user's can stand in for them), the dialect's in
// g305 where they do not. Text arguments go through g305.vtext, which turns any value into
// text as Access does.

namespace AccessDialect {

namespace {

struct PostgresFunction
{
    int least;
    int most;
    // %1 … %9 for the arguments; %A for an optional one absent (filled by its default).
    const char *shape;
};

// The argument is SQL already translated, so it is wrapped and not quoted. It may also be the
// marker "%1": text("%1") gives g305.vtext(%1), a template that one() in postgresCall fills later.
// Plain joining is used so that percent signs inside the argument are left alone.
QString text(const QString &argument)
{
    return u"g305.vtext("_s + argument + u')';
}

// The server picks the g305.num overload by the argument's type: a text is parsed with a decimal
// comma or point, Yes/No becomes -1 or 0, and a numeric stays numeric, so amounts are not pushed
// through floating point here.
QString number(const QString &argument)
{
    return u"g305.num("_s + argument + u')';
}

// Accepts whatever g305.cdate has an overload for: a timestamp as it is, a number as days since
// 1899-12-30, or a text in one of the fixed layouts. A text that is no date makes the query fail
// on the server.
QString moment(const QString &argument)
{
    return u"g305.cdate("_s + argument + u')';
}

// g305.whole rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and returns a
// bigint. The cast is needed because server functions such as left, substr, repeat and chr take an
// integer; a value beyond that range raises an error on the server.
QString wholeNumber(const QString &argument)
{
    return u"CAST(g305.whole("_s + argument + u") AS integer)"_s;
}

// The server's date_part returns a double precision, hence the cast. Both markers are filled in a
// single arg() call, so a "%1" inside the argument survives for one() to fill: datePart("year",
// "%1") keeps exactly one open marker.
QString datePart(const char *field, const QString &argument)
{
    return u"CAST(pg_catalog.date_part('%1', %2) AS integer)"_s.arg(QLatin1StringView(field),
                                                                    moment(argument));
}

// Values that one expression may give: when some are texts written out and others are not,
// the others become texts too, since the server gives an expression a single type and Access
// shows them alike.
QStringList alike(QStringList values)
{
    // Looks only at how the SQL begins, a plain quote or E and a quote, which is how the
    // translation writes a text out.
    const auto literal
        = [](const QString &value) { return value.startsWith(u'\'') || value.startsWith(u"E'"_s); };
    // With no written text among them the values keep their own types, so numbers and dates stay
    // usable as such by the surrounding expression.
    if (std::none_of(values.cbegin(), values.cend(), literal))
        return values;
    // A bare NULL is left alone because it fits any type. For example {price, 'none'} becomes
    // {g305.vtext(price), 'none'}, while {NULL, 'none'} stays as it was.
    for (QString &value : values) {
        if (!literal(value) && value.compare(u"NULL"_s, Qt::CaseInsensitive) != 0)
            value = text(value);
    }
    return values;
}

// The value of a text written out in the query, as the translation writes it ('…' or E'…').
std::optional<QString> literalText(const QString &argument)
{
    // The prefix decides three things below: how many characters to strip, the least possible
    // length, and whether backslashes are doubled inside.
    const bool escaped = argument.startsWith(u"E'"_s);
    // The shortest literals are '' with 2 characters and E'' with 3. Without the length test a
    // single quote on its own would pass as both the opening and the closing one.
    if (!(argument.startsWith(u'\'') || escaped) || !argument.endsWith(u'\'')
        || argument.size() < (escaped ? 3 : 2))
        return std::nullopt;
    // Cuts off the prefix and the closing quote: E'ab' has 5 characters, so 2 are taken from
    // position 2, which gives ab.
    QString content = argument.mid(escaped ? 2 : 1, argument.size() - (escaped ? 3 : 2));
    // Inside a literal a quote is written twice in both forms, so it''s becomes it's. Doubled
    // backslashes are undone only for the E form, since in a plain literal a backslash stands for
    // itself.
    content.replace(u"''"_s, u"'"_s);
    if (escaped)
        content.replace(u"\\\\"_s, u"\\"_s);
    return content;
}

// Whether Format's picture is one g305.format_date shows as the file's Format does: a named
// date format, or the letters d m y h n s and AM/PM or A/P with no text placeholders. Numbers'
// and texts' pictures are not (yet) known on the server.
bool isDatePicture(const QString &format)
{
    // The names are looked up before the scan because they contain letters the scan refuses, such
    // as the g of "general date".
    static const QSet<QString> named
        = {u"general date"_s, u"long date"_s,   u"medium date"_s, u"short date"_s,
           u"long time"_s,    u"medium time"_s, u"short time"_s};
    if (named.contains(format.toLower()))
        return true;
    static const QSet<QString> numbers = {u"general number"_s, u"currency"_s, u"fixed"_s,
                                          u"standard"_s,       u"percent"_s,  u"scientific"_s};
    if (numbers.contains(format.toLower()))
        return false;
    // Set once a date or time letter is met outside quotes. A picture made only of literal text,
    // or of AM/PM alone, therefore does not count as a date picture.
    bool dateLetter = false;
    // Walks the picture and returns false at the first character that belongs to another kind of
    // format. "dd.mm.yyyy" passes, as the points match no branch and count as literals; "0.00" is
    // refused at its first 0.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            // Quoted text is skipped whole, so its letters are not taken for placeholders. With no
            // closing quote the index moves to the end and the loop stops.
            const qsizetype end = format.indexOf(u'"', i + 1);
            i = end < 0 ? format.size() : end;
        } else if (c == u'\\') {
            // The character after a backslash is literal, so it is stepped over without being
            // tested.
            ++i;
        } else if (format.mid(i, 5).compare(u"am/pm"_s, Qt::CaseInsensitive) == 0) {
            // Four here and one from the loop's own step pass the five characters of AM/PM. This
            // test has to come before the one for letters, where the a and the p would be refused.
            i += 4;
        } else if (format.mid(i, 3).compare(u"a/p"_s, Qt::CaseInsensitive) == 0) {
            // Two here and one from the loop cover the three characters of A/P.
            i += 2;
        } else if (c.unicode() < 128 && c.isLetter()) {
            // Only ASCII letters come this far, so Cyrillic letters in a picture pass as literal
            // text, while an unknown Latin letter makes the whole picture unsupported.
            if (!QStringLiteral("dmyhns").contains(c.toLower()))
                return false;
            dateLetter = true;
        } else if (QStringLiteral("!&*_@<>;#0%").contains(c)) {
            // These characters are placeholders, sections or switches in pictures of numbers and
            // texts, so one of them outside quotes rules out a date.
            return false;
        }
    }
    return dateLetter;
}

// Whether Format's picture is one g305.format_number shows as the file's Format does: a named
// number format but Scientific, or digits, groups, the decimal point, percent, an exponent
// after digits and literal text, in up to three sections; no placeholders of texts.
bool isNumberPicture(const QString &format)
{
    // Scientific is left out because postgresCall sends it to g305.format_scientific before it
    // asks this function.
    static const QSet<QString> named
        = {u"general number"_s, u"currency"_s, u"fixed"_s, u"standard"_s, u"percent"_s};
    if (named.contains(format.toLower()))
        return true;
    // Serves twice: an E counts as an exponent only after a digit placeholder, and the picture as
    // a whole must have at least one. "0.00E+00" is accepted, while a picture starting with E+ is
    // refused as an unknown letter.
    bool digits = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            // An unclosed quote runs to the end of the picture, the same reading isDatePicture
            // uses.
            i = end < 0 ? format.size() : end;
        } else if (c == u'\\') {
            ++i;
        } else if ((c == u'E' || c == u'e') && digits && i + 1 < format.size()
                   && (format.at(i + 1) == u'+' || format.at(i + 1) == u'-')) {
            // An exponent after the mantissa's digits.
            ++i;
        } else if ((c.unicode() < 128 && c.isLetter()) || QStringLiteral("!&*_@<>").contains(c)) {
            // ASCII letters must be quoted or escaped to be literal here, and the listed signs
            // belong to text formats. Group commas, points, percent signs and semicolons are in
            // neither set, so "#,##0.00" goes through.
            return false;
        } else if (c == u'0' || c == u'#') {
            digits = true;
        }
    }
    // A picture with no 0 or # would have nowhere to show the number, so it is not accepted even
    // if every character in it was harmless.
    return digits;
}

} // namespace

// The lookup is exact, so the caller has to pass the name in capitals. The set matches the
// aggregate branches in postgresCall; a new aggregate needs an entry in both places, or it would
// be translated without being recognised as one.
bool isPostgresAggregate(const QString &upperName)
{
    static const QSet<QString> names
        = {u"COUNT"_s, u"SUM"_s,   u"AVG"_s, u"MIN"_s,    u"MAX"_s, u"FIRST"_s,
           u"LAST"_s,  u"STDEV"_s, u"VAR"_s, u"STDEVP"_s, u"VARP"_s};
    return names.contains(upperName);
}

// Names the calls whose translation yields a server boolean and not a number. CBool is absent
// because g305.cbool returns -1 or 0 as an integer. The name must come in capitals.
bool isPostgresTruthCall(const QString &upperName)
{
    return upperName == u"ISNULL"_s || upperName == u"ISNUMERIC"_s || upperName == u"ISDATE"_s;
}

// Turns one Access call into server SQL, given arguments that are translated already. The branches
// are tried in turn by name; each checks its argument count, converts the arguments to the types
// its server function takes, and returns the text. On failure the result is empty and the reason
// is written to *error, so error must point to a string. The currency flag matters only to Avg.
std::optional<QString> postgresCall(const QString &name, const QStringList &a, bool currency,
                                    QString *error)
{
    // Matching is done in capitals, while error messages use the name as the query spelled it.
    const QString upper = name.toUpper();
    const qsizetype n = a.size();
    // Tests the number of arguments and, when it is wrong, writes the message: one number for a
    // fixed count, a range otherwise. Callers must return an empty result when it gives false.
    const auto arity = [&](qsizetype least, qsizetype most) {
        if (n >= least && n <= most)
            return true;
        *error = least == most
            ? u"Функция %1: нужно аргументов — %2, а дано %3."_s.arg(name).arg(least).arg(n)
            : u"Функция %1: нужно аргументов — от %2 до %3, а дано %4."_s.arg(name)
                  .arg(least)
                  .arg(most)
                  .arg(n);
        return false;
    };
    // Serves functions of exactly one argument. The shape is built beforehand with its "%1" still
    // open: for UCase it is g305.ucase(g305.vtext(%1)), which with the argument x becomes
    // g305.ucase(g305.vtext(x)).
    const auto one = [&](const QString &shape) -> std::optional<QString> {
        if (!arity(1, 1))
            return std::nullopt;
        // The argument goes in last and in one pass, so percent signs within it, as in a LIKE
        // pattern, are not mistaken for markers.
        return shape.arg(a.at(0));
    };

    if (upper == u"COUNT"_s) {
        // The argument needs no conversion, since count looks only at whether a value is null.
        if (!arity(1, 1))
            return std::nullopt;
        return u"pg_catalog.count(%1)"_s.arg(a.at(0));
    }
    // Yes/No adds up as -1 and 0; an average of amounts is an amount again.
    if (upper == u"SUM"_s)
        return one(u"pg_catalog.sum(%1)"_s.arg(number(u"%1"_s)));
    // For amounts g305.num keeps the numeric type and the mean is rounded to four places, halves
    // to even: the average of 1.0000 and 1.0001 is 1.00005 and gives 1.0000. Other columns are
    // cast to double precision first, so the server averages them in floating point.
    if (upper == u"AVG"_s)
        return one(currency
                       ? u"CAST(g305.round_even(pg_catalog.avg(%1), 4) AS numeric(19, 4))"_s.arg(
                           number(u"%1"_s))
                       : u"pg_catalog.avg(CAST(%1 AS double precision))"_s.arg(number(u"%1"_s)));
    // Min and Max take the argument as it is, because the result has the argument's own type. The
    // g305 aggregates compare by g305.tkey, so texts are ranked without regard to letter case.
    if (upper == u"MIN"_s)
        return one(u"g305.amin(%1)"_s);
    if (upper == u"MAX"_s)
        return one(u"g305.amax(%1)"_s);
    // First and Last depend on the order in which rows reach the aggregate. Their state is a
    // one-element array, which lets a Null in the deciding row be told from no row yet.
    if (upper == u"FIRST"_s)
        return one(u"g305.first(%1)"_s);
    if (upper == u"LAST"_s)
        return one(u"g305.last(%1)"_s);
    // StDev and Var are the sample forms, dividing by n - 1, so a single row gives Null. StDevP
    // and VarP divide by n and give 0 for a single row.
    if (upper == u"STDEV"_s)
        return one(u"pg_catalog.stddev_samp(%1)"_s.arg(number(u"%1"_s)));
    if (upper == u"STDEVP"_s)
        return one(u"pg_catalog.stddev_pop(%1)"_s.arg(number(u"%1"_s)));
    if (upper == u"VAR"_s)
        return one(u"pg_catalog.var_samp(%1)"_s.arg(number(u"%1"_s)));
    if (upper == u"VARP"_s)
        return one(u"pg_catalog.var_pop(%1)"_s.arg(number(u"%1"_s)));

    // Case is changed by the g305 functions and not by the server's own upper and lower directly,
    // since those would follow the database's locale.
    if (upper == u"UCASE"_s)
        return one(u"g305.ucase(%1)"_s.arg(text(u"%1"_s)));
    if (upper == u"LCASE"_s)
        return one(u"g305.lcase(%1)"_s.arg(text(u"%1"_s)));
    if (upper == u"LEN"_s)
        return one(u"pg_catalog.length(%1)"_s.arg(text(u"%1"_s)));
    // The explicit ' ' limits the three trims to spaces; tabs and line breaks at the ends stay.
    if (upper == u"TRIM"_s)
        return one(u"pg_catalog.btrim(%1, ' ')"_s.arg(text(u"%1"_s)));
    if (upper == u"LTRIM"_s)
        return one(u"pg_catalog.ltrim(%1, ' ')"_s.arg(text(u"%1"_s)));
    if (upper == u"RTRIM"_s)
        return one(u"pg_catalog.rtrim(%1, ' ')"_s.arg(text(u"%1"_s)));
    // The conversion to text is the whole function here. A Null stays Null.
    if (upper == u"CSTR"_s)
        return one(text(u"%1"_s));
    if (upper == u"VAL"_s)
        return one(u"g305.val(%1)"_s.arg(text(u"%1"_s)));
    // Gives the code of the first character, and 0 for an empty text, as the server's ascii does.
    if (upper == u"ASC"_s)
        return one(u"pg_catalog.ascii(%1)"_s.arg(text(u"%1"_s)));
    if (upper == u"CHR"_s)
        return one(u"pg_catalog.chr(%1)"_s.arg(wholeNumber(u"%1"_s)));
    // The server's repeat gives an empty text for a count of zero or less.
    if (upper == u"SPACE"_s)
        return one(u"pg_catalog.repeat(' ', %1)"_s.arg(wholeNumber(u"%1"_s)));
    // Both differ only in the server function's name, which is filled in together with the
    // arguments in one arg() call, so percent signs in the arguments are not read as markers.
    if (upper == u"LEFT"_s || upper == u"RIGHT"_s) {
        if (!arity(2, 2))
            return std::nullopt;
        return u"pg_catalog.%1(%2, %3)"_s.arg(upper == u"LEFT"_s ? u"left"_s : u"right"_s,
                                              text(a.at(0)), wholeNumber(a.at(1)));
    }
    // Positions count from 1 on both sides, so they need no shift. Without a length the server's
    // substr runs to the end of the text.
    if (upper == u"MID"_s) {
        if (!arity(2, 3))
            return std::nullopt;
        return n == 2 ? u"pg_catalog.substr(%1, %2)"_s.arg(text(a.at(0)), wholeNumber(a.at(1)))
                      : u"pg_catalog.substr(%1, %2, %3)"_s.arg(text(a.at(0)), wholeNumber(a.at(1)),
                                                               wholeNumber(a.at(2)));
    }
    // The optional start comes first in Access, so the texts move: with two arguments they are 0
    // and 1 and the start is set to 1, with three or four they are 1 and 2.
    if (upper == u"INSTR"_s) {
        if (!arity(2, 4))
            return std::nullopt;
        if (n == 2)
            return u"g305.instr(1, %1, %2)"_s.arg(text(a.at(0)), text(a.at(1)));
        if (n == 3)
            return u"g305.instr(%1, %2, %3)"_s.arg(number(a.at(0)), text(a.at(1)), text(a.at(2)));
        // The fourth argument selects the comparison: 0 is exact, another value ignores letter
        // case.
        return u"g305.instr(%1, %2, %3, %4)"_s.arg(number(a.at(0)), text(a.at(1)), text(a.at(2)),
                                                   number(a.at(3)));
    }
    if (upper == u"INSTRREV"_s) {
        if (!arity(2, 4))
            return std::nullopt;
        // Here the optional arguments follow the texts, so those present are simply appended in
        // order. The server function's defaults fill the rest: start -1, meaning the end of the
        // text, and a comparison that ignores case.
        QStringList arguments{text(a.at(0)), text(a.at(1))};
        for (qsizetype k = 2; k < n; ++k)
            arguments.append(number(a.at(k)));
        return u"g305.instrrev(%1)"_s.arg(arguments.join(u", "_s));
    }
    if (upper == u"REPLACE"_s) {
        if (!arity(3, 6))
            return std::nullopt;
        // The first three arguments are texts and the rest numbers: start, count and comparison.
        // Left out, they default on the server to 1, -1 (no limit) and 1 (letter case ignored).
        QStringList arguments{text(a.at(0)), text(a.at(1)), text(a.at(2))};
        for (qsizetype k = 3; k < n; ++k)
            arguments.append(number(a.at(k)));
        return u"g305.replace(%1)"_s.arg(arguments.join(u", "_s));
    }
    if (upper == u"STRCOMP"_s) {
        if (!arity(2, 3))
            return std::nullopt;
        // Without a third argument the server's default of 1 applies and the texts are compared by
        // their g305 keys; 0 asks for an exact comparison.
        return n == 2
            ? u"g305.strcomp(%1, %2)"_s.arg(text(a.at(0)), text(a.at(1)))
            : u"g305.strcomp(%1, %2, %3)"_s.arg(text(a.at(0)), text(a.at(1)), number(a.at(2)));
    }
    if (upper == u"STR"_s)
        return one(u"g305.str(%1)"_s.arg(number(u"%1"_s)));
    // Going through text lets one server function read values of different types: Yes arrives as
    // '-1' and 0.5 as '0,5', both of which g305.num can parse. A Null raises an error there.
    if (upper == u"CBOOL"_s)
        return one(u"g305.cbool(%1)"_s.arg(text(u"%1"_s)));
    // The argument is left unconverted because the answer depends on its type: texts are tried as
    // numbers, numbers are true unless Null, and other types give false.
    if (upper == u"ISNUMERIC"_s)
        return one(u"g305.isnumeric(%1)"_s);
    // One server function does both, with the base as its second argument. Filling both markers in
    // one call leaves the inner "%1" open for one().
    if (upper == u"HEX"_s || upper == u"OCT"_s)
        return one(
            u"g305.radix(%1, %2)"_s.arg(number(u"%1"_s), upper == u"HEX"_s ? u"16"_s : u"8"_s));
    // The second argument asks for the short name. It goes through g305.num and then g305.truth,
    // since the server function takes a boolean there and the query may hold Yes/No or a number.
    if (upper == u"MONTHNAME"_s) {
        if (!arity(1, 2))
            return std::nullopt;
        return n == 1
            ? u"g305.monthname(%1)"_s.arg(number(a.at(0)))
            : u"g305.monthname(%1, g305.truth(%2))"_s.arg(number(a.at(0)), number(a.at(1)));
    }
    // The third argument tells which day the week starts on, and so which day a number means. With
    // the default, Sunday, day 1 is Sunday; with 2 it is Monday.
    if (upper == u"WEEKDAYNAME"_s) {
        if (!arity(1, 3))
            return std::nullopt;
        if (n == 1)
            return u"g305.weekdayname(%1)"_s.arg(number(a.at(0)));
        if (n == 2)
            return u"g305.weekdayname(%1, g305.truth(%2))"_s.arg(number(a.at(0)), number(a.at(1)));
        return u"g305.weekdayname(%1, g305.truth(%2), %3)"_s.arg(number(a.at(0)), number(a.at(1)),
                                                                 number(a.at(2)));
    }
    // The unit goes over as a text and is checked on the server, so an unknown unit fails when the
    // query runs and not here. The third argument, the first day of the week, affects only the
    // units w and ww.
    if (upper == u"DATEPART"_s) {
        if (!arity(2, 3))
            return std::nullopt;
        return n == 2
            ? u"g305.datepart(%1, %2)"_s.arg(text(a.at(0)), moment(a.at(1)))
            : u"g305.datepart(%1, %2, %3)"_s.arg(text(a.at(0)), moment(a.at(1)), number(a.at(2)));
    }
    if (upper == u"STRING"_s) {
        if (!arity(2, 2))
            return std::nullopt;
        // The second argument keeps its type, because the server chooses the overload by it:
        // String(3, 'ab') repeats the first character and gives aaa, String(3, 65) takes 65 as a
        // code and gives AAA.
        return u"g305.string(%1, %2)"_s.arg(number(a.at(0)), a.at(1));
    }
    if (upper == u"NZ"_s) {
        if (!arity(1, 2))
            return std::nullopt;
        // With no replacement given, the type of the value decides what a Null becomes: an empty
        // text, or 0 for a number.
        if (n == 1)
            return u"g305.nz(%1)"_s.arg(a.at(0));
        // COALESCE needs one type for both values. Nz(price, 'none') becomes
        // COALESCE(g305.vtext(price), 'none').
        const QStringList values = alike({a.at(0), a.at(1)});
        return u"COALESCE(%1, %2)"_s.arg(values.at(0), values.at(1));
    }
    if (upper == u"IIF"_s) {
        if (!arity(3, 3))
            return std::nullopt;
        // Only the two results have to agree in type; the condition is left out of it and goes to
        // g305.truth, which accepts a boolean or a number. A Null condition selects the last
        // value, because CASE takes WHEN only on true.
        const QStringList values = alike({a.at(1), a.at(2)});
        return u"CASE WHEN g305.truth(%1) THEN %2 ELSE %3 END"_s.arg(a.at(0), values.at(0),
                                                                     values.at(1));
    }
    if (upper == u"SWITCH"_s) {
        // Arguments come as condition and value in turn, so an odd number would leave a condition
        // without its value, and none would give a CASE without branches.
        if (n == 0 || n % 2 != 0) {
            *error = u"Функция %1: нужны пары условие, значение."_s.arg(name);
            return std::nullopt;
        }
        // Values stand at the odd positions. They are collected first, so that a text in any
        // branch turns all the others into texts.
        QStringList values;
        for (qsizetype k = 1; k < n; k += 2)
            values.append(a.at(k));
        values = alike(values);
        QString cases;
        // k steps over the conditions and k / 2 finds the matching value: the condition at 2 goes
        // with values[1], which was argument 3. The first true condition wins, and a Null one is
        // passed over.
        for (qsizetype k = 0; k < n; k += 2)
            cases += u" WHEN g305.truth(%1) THEN %2"_s.arg(a.at(k), values.at(k / 2));
        // There is no ELSE, so the result is Null when no condition holds.
        return u"CASE"_s + cases + u" END"_s;
    }
    if (upper == u"CHOOSE"_s) {
        if (n < 2) {
            // Called for the message it leaves in *error. There are fewer than two arguments here,
            // so the check cannot succeed and its result is not needed.
            arity(2, 30);
            return std::nullopt;
        }
        // Drops the index and keeps the choices, which then share one type as in Switch.
        const QStringList values = alike(a.mid(1));
        QString cases;
        // Choices are numbered from 1, hence the k - 1: Choose(2, 'a', 'b') gives CASE
        // g305.whole(2) WHEN 1 THEN 'a' WHEN 2 THEN 'b' END.
        for (qsizetype k = 1; k < n; ++k)
            cases += u" WHEN %1 THEN %2"_s.arg(k).arg(values.at(k - 1));
        // The index is rounded to a whole number, halves to even, so 1.5 picks the second choice.
        // An index outside the list matches nothing and gives Null.
        return u"CASE g305.whole(%1)"_s.arg(a.at(0)) + cases + u" END"_s;
    }
    // The inner brackets keep the argument's operators together before IS NULL applies; the outer
    // ones let the test stand inside a larger expression.
    if (upper == u"ISNULL"_s)
        return one(u"((%1) IS NULL)"_s);

    if (upper == u"ABS"_s)
        return one(u"pg_catalog.abs(%1)"_s.arg(number(u"%1"_s)));
    // Int goes down and Fix, below, goes towards zero: for -2.5 they give -3 and -2.
    if (upper == u"INT"_s)
        return one(u"pg_catalog.floor(%1)"_s.arg(number(u"%1"_s)));
    if (upper == u"FIX"_s)
        return one(u"pg_catalog.trunc(%1)"_s.arg(number(u"%1"_s)));
    // The server's sign returns the type it was given or a floating one, so the cast makes it a
    // plain -1, 0 or 1.
    if (upper == u"SGN"_s)
        return one(u"CAST(pg_catalog.sign(%1) AS integer)"_s.arg(number(u"%1"_s)));
    if (upper == u"SQR"_s)
        return one(u"pg_catalog.sqrt(%1)"_s.arg(number(u"%1"_s)));
    if (upper == u"EXP"_s)
        return one(u"pg_catalog.exp(%1)"_s.arg(number(u"%1"_s)));
    // Access's Log is the natural logarithm. The server's own log is to base 10, so ln is the one
    // to call.
    if (upper == u"LOG"_s)
        return one(u"pg_catalog.ln(%1)"_s.arg(number(u"%1"_s)));
    if (upper == u"SIN"_s || upper == u"COS"_s || upper == u"TAN"_s)
        return one(u"pg_catalog.%1(%2)"_s.arg(upper.toLower(), number(u"%1"_s)));
    if (upper == u"ATN"_s)
        return one(u"pg_catalog.atan(%1)"_s.arg(number(u"%1"_s)));
    if (upper == u"ROUND"_s) {
        if (!arity(1, 2))
            return std::nullopt;
        // Halves go to the even digit: Round(2.5) gives 2, and Round(0.125, 2) gives 0.12, since
        // 12.5 hundredths go to 12. The server's own round on numerics would take halves away from
        // zero.
        return u"g305.round_even(%1, %2)"_s.arg(number(a.at(0)),
                                                n == 2 ? wholeNumber(a.at(1)) : u"0"_s);
    }
    // Both become the server's integer, rounded with halves to even and not cut off.
    if (upper == u"CINT"_s || upper == u"CLNG"_s)
        return one(wholeNumber(u"%1"_s));
    if (upper == u"CDBL"_s)
        return one(number(u"%1"_s));
    // The cast to numeric before rounding selects the decimal overload of g305.round_even, so the
    // four places are worked out in decimal arithmetic. The outer cast gives the amount type that
    // Avg uses as well.
    if (upper == u"CCUR"_s)
        return one(u"CAST(g305.round_even(CAST(%1 AS numeric), 4) AS numeric(19, 4))"_s.arg(
            number(u"%1"_s)));
    if (upper == u"CDATE"_s)
        return one(moment(u"%1"_s));
    // Cuts the time off but keeps the timestamp type, so that the result works with the other date
    // functions, whose arguments are timestamps.
    if (upper == u"DATEVALUE"_s)
        return one(
            u"CAST(pg_catalog.date_trunc('day', %1) AS timestamp(0))"_s.arg(moment(u"%1"_s)));
    // The raw argument lets the server answer by type: a text is tried as a date, a timestamp is
    // true unless Null, and a number is false.
    if (upper == u"ISDATE"_s)
        return one(u"g305.isdate(%1)"_s);
    if (upper == u"CSNG"_s)
        return one(u"g305.csng(%1)"_s.arg(number(u"%1"_s)));

    if (upper == u"YEAR"_s)
        return one(datePart("year", u"%1"_s));
    if (upper == u"MONTH"_s)
        return one(datePart("month", u"%1"_s));
    if (upper == u"DAY"_s)
        return one(datePart("day", u"%1"_s));
    if (upper == u"HOUR"_s)
        return one(datePart("hour", u"%1"_s));
    if (upper == u"MINUTE"_s)
        return one(datePart("minute", u"%1"_s));
    if (upper == u"SECOND"_s)
        return one(datePart("second", u"%1"_s));
    // The second argument is the day the week starts on: 1, the default, is Sunday, and 0 is taken
    // as Monday. A Monday therefore gives 2 by default and 1 when the week starts on 2.
    if (upper == u"WEEKDAY"_s) {
        if (!arity(1, 2))
            return std::nullopt;
        return n == 1 ? u"g305.weekday(%1)"_s.arg(moment(a.at(0)))
                      : u"g305.weekday(%1, %2)"_s.arg(moment(a.at(0)), number(a.at(1)));
    }
    // Values past the end of a month or year carry over on the server: DateSerial(2024, 13, 1)
    // starts from 2024-01-01, adds 12 months and gives 2025-01-01.
    if (upper == u"DATESERIAL"_s) {
        if (!arity(3, 3))
            return std::nullopt;
        return u"g305.dateserial(%1, %2, %3)"_s.arg(number(a.at(0)), number(a.at(1)),
                                                    number(a.at(2)));
    }
    if (upper == u"FORMAT"_s) {
        if (!arity(1, 4))
            return std::nullopt;
        // With no format the value is shown as any other text conversion shows it.
        if (n == 1)
            return text(a.at(0));
        // The format decides which server function is called, and that choice is made here during
        // translation. So it has to be a text written out in the query; a column or an expression
        // leads to the error below.
        const std::optional<QString> format = literalText(a.at(1));
        const QString lower = format ? format->toLower() : QString();
        // The tests run from the narrowest names to the general pictures. These names must be
        // caught early, as isDatePicture and isNumberPicture would both refuse their letters.
        if (format && (lower == u"yes/no"_s || lower == u"true/false"_s || lower == u"on/off"_s))
            return u"g305.format_truth(%1, %2)"_s.arg(a.at(0), a.at(1));
        // The value is turned into text first, because these formats work on its characters one by
        // one.
        if (format && isTextFormat(*format))
            return u"g305.format_text(%1, %2)"_s.arg(text(a.at(0)), a.at(1));
        // Has its own server function, and isNumberPicture does not list the name, so it must be
        // handled before that test.
        if (format && lower == u"scientific"_s)
            return u"g305.format_scientific(%1)"_s.arg(a.at(0));
        // The value goes over unconverted, so that the overloads can tell a date, a number of days
        // and a text apart. A text that is no date comes back unchanged instead of failing the
        // query.
        if (format && isDatePicture(*format))
            return u"g305.format_date(%1, %2)"_s.arg(a.at(0), a.at(1));
        // Tried last. Here too the type of the value counts: a text that is no number is returned
        // as it is, and a date is shown in its plain text form.
        if (format && isNumberPicture(*format))
            return u"g305.format_number(%1, %2)"_s.arg(a.at(0), a.at(1));
        *error = format ? u"Функция Format с форматом «%1» в запросах к серверу пока не "
                          u"поддерживается."_s.arg(*format)
                        : u"Функция Format в запросах к серверу: формат пишите текстом в "
                          u"кавычках."_s;
        // The message tells apart two cases: a format that was read but is not supported, and one
        // that was not written out as a text.
        return std::nullopt;
    }
    if (upper == u"RND"_s) {
        if (!arity(0, 1))
            return std::nullopt;
        // Without an argument the server's default of 1 gives a fresh random number. A negative
        // argument gives a repeatable one, and 0 is refused on the server.
        return n == 0 ? u"g305.rnd()"_s : u"g305.rnd(%1)"_s.arg(number(a.at(0)));
    }
    // Minutes and seconds carry over: TimeSerial(1, 90, 0) gives 02:30 on 1899-12-30, the day that
    // stands for a time alone.
    if (upper == u"TIMESERIAL"_s) {
        if (!arity(3, 3))
            return std::nullopt;
        return u"g305.timeserial(%1, %2, %3)"_s.arg(number(a.at(0)), number(a.at(1)),
                                                    number(a.at(2)));
    }
    if (upper == u"DATEADD"_s) {
        if (!arity(3, 3))
            return std::nullopt;
        // The amount is rounded to a whole number on the server. A Null date gives Null, while a
        // Null unit or amount raises an error.
        return u"g305.dateadd(%1, %2, %3)"_s.arg(text(a.at(0)), number(a.at(1)), moment(a.at(2)));
    }
    if (upper == u"DATEDIFF"_s) {
        if (!arity(3, 3))
            return std::nullopt;
        // Counts boundaries crossed and not full units: for "yyyy", December 31 to January 1 gives
        // 1. The first date is subtracted from the second, so a later first date gives a negative
        // count.
        return u"g305.datediff(%1, %2, %3)"_s.arg(text(a.at(0)), moment(a.at(1)), moment(a.at(2)));
    }
    if (upper == u"NOW"_s || upper == u"DATE"_s || upper == u"TIME"_s) {
        if (!arity(0, 0))
            return std::nullopt;
        // The server fixes this at the start of the transaction, so every Now in a query shows the
        // same moment. The 0 rounds it to whole seconds.
        if (upper == u"NOW"_s)
            return u"LOCALTIMESTAMP(0)"_s;
        // The cast gives midnight of today as a timestamp, the type the other date functions work
        // with.
        if (upper == u"DATE"_s)
            return u"CAST(CURRENT_DATE AS timestamp(0))"_s;
        // A time alone is a moment on 1899-12-30, day zero of Access's dates; adding a time to a
        // date gives the timestamp.
        return u"CAST(CAST('1899-12-30' AS date) + LOCALTIME(0) AS timestamp(0))"_s;
    }
    *error = u"Функция %1 в запросах к серверу не поддерживается."_s.arg(name);
    // Reached only by a name that matched no branch, with the message already stored in *error.
    return std::nullopt;
}

} // namespace AccessDialect
