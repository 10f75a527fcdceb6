// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessdialect.h"

using namespace Qt::StringLiterals;

// What a server database needs for the Access SQL translated for it: the schema g305 with the
// text keys that compare texts as Access does, LIKE with the Jet provider's wildcards, the
// aggregates and the functions the server lacks. Every statement can run again: the functions
// are replaced, the schema and the collation kept.
//
// Texts compare as the file's collations do, by a key made in three levels: the letters (case
// ignored, Ё as Е, Å as A), then the marks, position by position, then (for ordering only) case,
// small letters first. Keys are bytes, so they compare the same under any server locale. The
// overloads for every other type give the value itself, so a key can be taken of any operand
// whose type the query does not tell; a Yes/No value counts -1 or 0, as in Access.
QStringList postgresDialectSetup()
{
    return {
        u"CREATE SCHEMA IF NOT EXISTS g305"_s,
        u"GRANT USAGE ON SCHEMA g305 TO PUBLIC"_s,
        // Letter case of every alphabet, whatever the database's own locale.
        u"CREATE COLLATION IF NOT EXISTS g305.casing (provider = icu, locale = 'und')"_s,

        // One character's weights: the base letter (case-folded), its first mark, and whether
        // it is a capital. Й stays a letter of its own.
        uR"(CREATE OR REPLACE FUNCTION g305.letter_key(c text, OUT letter integer,
    OUT mark integer, OUT capital boolean)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    d text;
BEGIN
    capital := c <> lower(c COLLATE g305.casing);
    mark := 0;
    d := c;
    IF ascii(c) >= 192 AND c NOT IN ('й', 'Й') THEN
        d := normalize(c, NFD);
        IF length(d) > 1 THEN
            mark := ascii(substr(d, 2, 1));
        END IF;
        d := substr(d, 1, 1);
    END IF;
    letter := ascii(lower(d COLLATE g305.casing));
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.weight_bytes(w integer) RETURNS bytea
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT decode(lpad(to_hex((w >> 16) + 1), 2, '0') || lpad(to_hex(w & 65535), 4, '0'), 'hex')
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.text_key(t text, levels integer) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    letters bytea := '';
    marks bytea := '';
    capitals bytea := '';
    k record;
    i integer;
BEGIN
    FOR i IN 1 .. length(t) LOOP
        k := g305.letter_key(substr(t, i, 1));
        letters := letters || g305.weight_bytes(k.letter);
        marks := marks || g305.weight_bytes(k.mark);
        capitals := capitals || CASE WHEN k.capital THEN '\x02'::bytea ELSE '\x01'::bytea END;
    END LOOP;
    IF levels < 3 THEN
        RETURN letters || '\x00'::bytea || marks;
    END IF;
    RETURN letters || '\x00'::bytea || marks || '\x00'::bytea || capitals;
END
$f$)"_s,
        // tkey: equality, grouping and < >; okey: ORDER BY.
        uR"(CREATE OR REPLACE FUNCTION g305.tkey(t text) RETURNS bytea
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT g305.text_key(t, 2) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.okey(t text) RETURNS bytea
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT g305.text_key(t, 3) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.tkey(v anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.okey(v anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.tkey(v boolean) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CASE WHEN v THEN -1 WHEN NOT v THEN 0 END $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.okey(v boolean) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CASE WHEN v THEN -1 WHEN NOT v THEN 0 END $f$)"_s,

        // LIKE with % _ [a-z] [^a] [!a], letter case ignored, a range by the letters' order:
        // the pattern and the text become weights (letter, then mark), and one backtracking
        // point for % is enough since every other element takes one character.
        uR"(CREATE OR REPLACE FUNCTION g305.like_weight(c text) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT (k.letter::bigint << 21) | k.mark FROM g305.letter_key(c) AS k
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.alike(t text, pattern text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    kinds text[] := '{}';
    lows bigint[] := '{}';
    highs bigint[] := '{}';
    negated boolean[] := '{}';
    firsts integer[] := '{}';
    counts integer[] := '{}';
    weights bigint[] := '{}';
    n integer := length(pattern);
    i integer := 1;
    j integer;
    c text;
    lo bigint;
    hi bigint;
    e integer;
    p integer := 1;
    s integer := 1;
    star_p integer := 0;
    star_s integer := 0;
    inside boolean;
    ok boolean;
    r integer;
BEGIN
    WHILE i <= n LOOP
        c := substr(pattern, i, 1);
        IF c = '%' THEN
            IF cardinality(kinds) = 0 OR kinds[cardinality(kinds)] <> '%' THEN
                kinds := kinds || '%'::text;
                firsts := firsts || 0;
                counts := counts || 0;
                negated := negated || false;
            END IF;
        ELSIF c = '_' THEN
            kinds := kinds || '_'::text;
            firsts := firsts || 0;
            counts := counts || 0;
            negated := negated || false;
        ELSIF c = '[' THEN
            j := i + 1;
            kinds := kinds || '['::text;
            negated := negated || (substr(pattern, j, 1) IN ('^', '!'));
            IF substr(pattern, j, 1) IN ('^', '!') THEN
                j := j + 1;
            END IF;
            firsts := firsts || (cardinality(lows) + 1);
            e := 0;
            LOOP
                IF j > n THEN
                    RAISE EXCEPTION 'Неверный шаблон в LIKE: «%»', pattern;
                END IF;
                EXIT WHEN substr(pattern, j, 1) = ']';
                lo := g305.like_weight(substr(pattern, j, 1));
                hi := lo;
                IF j + 2 <= n AND substr(pattern, j + 1, 1) = '-' AND substr(pattern, j + 2, 1) <> ']' THEN
                    hi := g305.like_weight(substr(pattern, j + 2, 1));
                    j := j + 2;
                END IF;
                IF hi < lo THEN
                    RAISE EXCEPTION 'Неверный шаблон в LIKE: «%»', pattern;
                END IF;
                lows := lows || lo;
                highs := highs || hi;
                e := e + 1;
                j := j + 1;
            END LOOP;
            counts := counts || e;
            i := j;
        ELSE
            kinds := kinds || 'c'::text;
            firsts := firsts || (cardinality(lows) + 1);
            counts := counts || 1;
            negated := negated || false;
            lo := g305.like_weight(c);
            lows := lows || lo;
            highs := highs || lo;
        END IF;
        i := i + 1;
    END LOOP;
    FOR i IN 1 .. length(t) LOOP
        weights := weights || g305.like_weight(substr(t, i, 1));
    END LOOP;
    n := cardinality(kinds);
    WHILE s <= cardinality(weights) LOOP
        ok := false;
        IF p <= n AND kinds[p] = '%' THEN
            star_p := p;
            p := p + 1;
            star_s := s;
            CONTINUE;
        END IF;
        IF p <= n THEN
            IF kinds[p] = '_' THEN
                ok := true;
            ELSE
                inside := false;
                FOR r IN firsts[p] .. firsts[p] + counts[p] - 1 LOOP
                    inside := inside OR (weights[s] BETWEEN lows[r] AND highs[r]);
                END LOOP;
                ok := inside <> negated[p];
            END IF;
        END IF;
        IF ok THEN
            p := p + 1;
            s := s + 1;
        ELSIF star_p > 0 THEN
            p := star_p + 1;
            star_s := star_s + 1;
            s := star_s;
        ELSE
            RETURN false;
        END IF;
    END LOOP;
    WHILE p <= n AND kinds[p] = '%' LOOP
        p := p + 1;
    END LOOP;
    RETURN p > n;
END
$f$)"_s,

        // A value as Access turns it into text: Yes/No as -1 or 0, amounts without trailing
        // zeros, a date without a midnight time.
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v anyelement) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(v AS pg_catalog.text) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v smallint) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(v AS pg_catalog.text) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(v AS pg_catalog.text) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v bigint) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(v AS pg_catalog.text) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v double precision) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(v AS pg_catalog.text) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v real) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(v AS pg_catalog.text) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(pg_catalog.trim_scale(v) AS pg_catalog.text) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v boolean) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CASE WHEN v THEN '-1' WHEN NOT v THEN '0' END $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v timestamp without time zone) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT pg_catalog.to_char(v, CASE WHEN CAST(v AS pg_catalog.time) = '00:00' THEN 'YYYY-MM-DD'
    ELSE 'YYYY-MM-DD HH24:MI:SS' END)
$f$)"_s,
        // & joins texts, a Null counting as empty; only Nulls alone give Null.
        uR"(CREATE OR REPLACE FUNCTION g305.amp(parts text[]) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN pg_catalog.array_to_string(parts, '', '') IS NULL THEN NULL
    WHEN pg_catalog.cardinality(pg_catalog.array_remove(parts, NULL)) = 0 THEN NULL
    ELSE pg_catalog.array_to_string(parts, '') END
$f$)"_s,
        // A condition as Access reads a number: anything but 0 is true.
        uR"(CREATE OR REPLACE FUNCTION g305.truth(v boolean) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.truth(v double precision) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT v <> 0 $f$)"_s,
        // Numbers as whole numbers for Mod, \, Xor and the like: halves to the even one.
        uR"(CREATE OR REPLACE FUNCTION g305.round_even(v double precision, places integer DEFAULT 0)
RETURNS double precision LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN abs(v * 10 ^ places - trunc(v * 10 ^ places)) = 0.5
    THEN (2 * round(v * 10 ^ places / 2)) / 10 ^ places
    ELSE round(CAST(v AS numeric), places)::double precision END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.round_even(v numeric, places integer DEFAULT 0)
RETURNS numeric LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN abs(v * 10 ^ places - trunc(v * 10 ^ places)) = 0.5
    THEN (2 * round(v * 10 ^ places / 2)) / 10 ^ places
    ELSE round(v, places) END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.whole(v double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CAST(g305.round_even(v, 0) AS bigint)
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.whole(v boolean) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CASE WHEN v THEN -1 ELSE 0 END::bigint $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.amod(a double precision, b double precision) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF g305.whole(b) = 0 THEN
        RAISE EXCEPTION 'Деление на ноль';
    END IF;
    RETURN pg_catalog.mod(g305.whole(a), g305.whole(b));
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.idiv(a double precision, b double precision) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF g305.whole(b) = 0 THEN
        RAISE EXCEPTION 'Деление на ноль';
    END IF;
    RETURN g305.whole(a) / g305.whole(b);
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.adiv(a double precision, b double precision)
RETURNS double precision LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF b = 0 THEN
        RAISE EXCEPTION 'Деление на ноль';
    END IF;
    RETURN a / b;
END
$f$)"_s,
        // + joins texts and moves a date by days; - gives the days between two dates.
        uR"(CREATE OR REPLACE FUNCTION g305.plus(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT a || b $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.plus(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT a + b $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.plus(a double precision, b double precision)
RETURNS double precision LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT a + b $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.plus(a timestamp without time zone, b double precision)
RETURNS timestamp without time zone LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CAST(a + b * interval '1 day' AS timestamp(0) without time zone)
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.plus(a double precision, b timestamp without time zone)
RETURNS timestamp without time zone LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CAST(b + a * interval '1 day' AS timestamp(0) without time zone)
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.minus(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT a - b $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.minus(a double precision, b double precision)
RETURNS double precision LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT a - b $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.minus(a timestamp without time zone, b double precision)
RETURNS timestamp without time zone LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CAST(a - b * interval '1 day' AS timestamp(0) without time zone)
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.minus(a timestamp without time zone,
    b timestamp without time zone) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT extract(epoch FROM a - b)::double precision / 86400
$f$)"_s,
        // Xor, Eqv and Imp bit by bit, True being -1.
        uR"(CREATE OR REPLACE FUNCTION g305.axor(a double precision, b double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT g305.whole(a) # g305.whole(b) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.aeqv(a double precision, b double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT ~(g305.whole(a) # g305.whole(b)) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.aimp(a double precision, b double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT ~g305.whole(a) | g305.whole(b) $f$)"_s,

        // Nz without a second argument: an empty text, or 0 for a number.
        uR"(CREATE OR REPLACE FUNCTION g305.nz(v text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT coalesce(v, '') $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.nz(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT coalesce(v, 0) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.nz(v double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT coalesce(v, 0) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.ucase(v text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT pg_catalog.upper(v COLLATE g305.casing) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.lcase(v text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT pg_catalog.lower(v COLLATE g305.casing) $f$)"_s,
        // InStr ignores letter case, as the query's text comparisons do.
        uR"(CREATE OR REPLACE FUNCTION g305.instr(start double precision, t text, sought text)
RETURNS integer LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    s integer := g305.whole(start);
    found integer;
BEGIN
    IF s < 1 THEN
        RAISE EXCEPTION 'Недопустимый аргумент функции InStr';
    END IF;
    IF s > pg_catalog.length(t) THEN
        RETURN 0;
    END IF;
    IF sought = '' THEN
        RETURN s;
    END IF;
    found := pg_catalog.strpos(pg_catalog.substr(g305.lcase(t), s), g305.lcase(sought));
    RETURN CASE WHEN found = 0 THEN 0 ELSE found + s - 1 END;
END
$f$)"_s,
        // Val: the number at the start of a text, blanks skipped; 0 when there is none.
        uR"(CREATE OR REPLACE FUNCTION g305.val(t text) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT coalesce(CAST(pg_catalog.replace((pg_catalog.regexp_match(
    pg_catalog.regexp_replace(t, '[ \t\r\n]', '', 'g'),
    '^([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eEdD][+-]?[0-9]+)?)'))[1], 'd', 'e')
    AS double precision), 0)
$f$)"_s,
        // DateSerial carries months and days over, as Access does.
        uR"(CREATE OR REPLACE FUNCTION g305.dateserial(y double precision, m double precision,
    d double precision) RETURNS timestamp without time zone
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CAST(pg_catalog.make_date(CAST(g305.whole(y) AS integer), 1, 1)
    + (g305.whole(m) - 1) * interval '1 month' + (g305.whole(d) - 1) * interval '1 day'
    AS timestamp(0) without time zone)
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.interval_unit(unit text, function text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF pg_catalog.lower(unit) NOT IN ('yyyy', 'q', 'm', 'y', 'd', 'w', 'ww', 'h', 'n', 's') THEN
        RAISE EXCEPTION 'Недопустимый интервал «%» в функции %', unit, function;
    END IF;
    RETURN pg_catalog.lower(unit);
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.dateadd(unit text, n double precision,
    d timestamp without time zone) RETURNS timestamp without time zone
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    k bigint;
    r timestamp without time zone;
BEGIN
    IF unit IS NULL OR n IS NULL THEN
        RAISE EXCEPTION 'Недопустимое использование Null в функции DateAdd';
    END IF;
    IF d IS NULL THEN
        RETURN NULL;
    END IF;
    k := g305.whole(n);
    r := CASE g305.interval_unit(unit, 'DateAdd')
        WHEN 'yyyy' THEN d + k * interval '1 year'
        WHEN 'q' THEN d + k * interval '3 months'
        WHEN 'm' THEN d + k * interval '1 month'
        WHEN 'ww' THEN d + k * interval '7 days'
        WHEN 'h' THEN d + k * interval '1 hour'
        WHEN 'n' THEN d + k * interval '1 minute'
        WHEN 's' THEN d + k * interval '1 second'
        ELSE d + k * interval '1 day' END;
    IF extract(year FROM r) < 100 OR extract(year FROM r) > 9999 THEN
        RAISE EXCEPTION 'Недопустимый аргумент функции DateAdd';
    END IF;
    RETURN CAST(r AS timestamp(0) without time zone);
END
$f$)"_s,
        // DateDiff counts the boundaries of the unit between the two moments.
        uR"(CREATE OR REPLACE FUNCTION g305.datediff(unit text, a timestamp without time zone,
    b timestamp without time zone) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF unit IS NULL THEN
        RAISE EXCEPTION 'Недопустимое использование Null в функции DateDiff';
    END IF;
    IF a IS NULL OR b IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN CASE g305.interval_unit(unit, 'DateDiff')
        WHEN 'yyyy' THEN extract(year FROM b) - extract(year FROM a)
        WHEN 'q' THEN (extract(year FROM b) * 4 + (extract(month FROM b) - 1) / 3)
            - (extract(year FROM a) * 4 + (extract(month FROM a) - 1) / 3)
        WHEN 'm' THEN (extract(year FROM b) * 12 + extract(month FROM b))
            - (extract(year FROM a) * 12 + extract(month FROM a))
        WHEN 'w' THEN trunc((CAST(b AS date) - CAST(a AS date)) / 7.0)
        WHEN 'ww' THEN ((CAST(b AS date) - extract(dow FROM b)::integer)
            - (CAST(a AS date) - extract(dow FROM a)::integer)) / 7
        WHEN 'h' THEN floor(extract(epoch FROM b) / 3600) - floor(extract(epoch FROM a) / 3600)
        WHEN 'n' THEN floor(extract(epoch FROM b) / 60) - floor(extract(epoch FROM a) / 60)
        WHEN 's' THEN extract(epoch FROM b) - extract(epoch FROM a)
        ELSE CAST(b AS date) - CAST(a AS date) END;
END
$f$)"_s,

        // Aggregates: a grouped query's representative value (every row of the group has the
        // same key), Access's First and Last, and Min and Max that compare texts as Access does.
        uR"(CREATE OR REPLACE FUNCTION g305.keep_first(a anyelement, b anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT a $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.keep_last(a anyelement, b anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT b $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.keep_less(a anyelement, b anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN g305.tkey(b) < g305.tkey(a) THEN b ELSE a END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.keep_greater(a anyelement, b anyelement)
RETURNS anyelement LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN g305.tkey(b) > g305.tkey(a) THEN b ELSE a END
$f$)"_s,
        u"CREATE OR REPLACE AGGREGATE g305.pick(anyelement) (SFUNC = g305.keep_first, "
        u"STYPE = anyelement)"_s,
        u"CREATE OR REPLACE AGGREGATE g305.first(anyelement) (SFUNC = g305.keep_first, "
        u"STYPE = anyelement)"_s,
        u"CREATE OR REPLACE AGGREGATE g305.last(anyelement) (SFUNC = g305.keep_last, "
        u"STYPE = anyelement)"_s,
        u"CREATE OR REPLACE AGGREGATE g305.amin(anyelement) (SFUNC = g305.keep_less, "
        u"STYPE = anyelement)"_s,
        u"CREATE OR REPLACE AGGREGATE g305.amax(anyelement) (SFUNC = g305.keep_greater, "
        u"STYPE = anyelement)"_s,
    };
}
