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
//
// Every function runs with the search path pinned to pg_catalog, so no object of a user's can
// stand in for what its body names; those whose bodies name nothing unqualified (the keys, the
// identities) go without, so the server can inline them into the query.
QStringList postgresDialectSetup()
{
    // Run the statements one by one in list order. The schema and collation come first;
    // SQL-language bodies are checked when created, so what they call must stand earlier, as
    // text_key before tkey and round_even before whole, and aggregates need their step functions.
    // PL/pgSQL bodies look calls up when run, so format_picture may name format_exponent, which
    // follows it. Bodies contain semicolons, so an entry must not be split at them. CREATE OR
    // REPLACE cannot change a function's return type or rename its parameters, so such an edit
    // would fail on a database already set up.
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
        // The key of a text: its letters, 0, its marks (each one more than the mark's code, 1
        // for none), 0, and for ordering its capitals (2) and small letters (1), every level in
        // UTF-8, whose bytes compare as the code points do.
        uR"(CREATE OR REPLACE FUNCTION g305.text_key(t text, levels integer) RETURNS bytea
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
WITH characters AS (
    SELECT position, c,
        CASE WHEN ascii(c) >= 192 AND c NOT IN ('й', 'Й') THEN normalize(c, NFD) ELSE c END AS d
    FROM unnest(string_to_array(t, NULL)) WITH ORDINALITY AS u(c, position)
)
SELECT convert_to(coalesce(string_agg(left(lower(left(d, 1) COLLATE g305.casing), 1), ''
        ORDER BY position), ''), 'UTF8')
    || '\x00'::bytea
    || convert_to(coalesce(string_agg(chr(CASE WHEN length(d) > 1 THEN ascii(substr(d, 2, 1))
        ELSE 0 END + 1), '' ORDER BY position), ''), 'UTF8')
    || CASE WHEN levels < 3 THEN '\x'::bytea ELSE '\x00'::bytea
        || convert_to(coalesce(string_agg(CASE WHEN c <> lower(c COLLATE g305.casing) THEN '2'
            ELSE '1' END, '' ORDER BY position), ''), 'UTF8') END
FROM characters
$f$)"_s,
        // The weights of a text's characters for LIKE: the letter, then its mark.
        uR"(CREATE OR REPLACE FUNCTION g305.like_weights(t text) RETURNS bigint[]
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
WITH characters AS (
    SELECT position,
        CASE WHEN ascii(c) >= 192 AND c NOT IN ('й', 'Й') THEN normalize(c, NFD) ELSE c END AS d
    FROM unnest(string_to_array(t, NULL)) WITH ORDINALITY AS u(c, position)
)
SELECT coalesce(array_agg((CAST(ascii(lower(left(d, 1) COLLATE g305.casing)) AS bigint) << 21)
    | CASE WHEN length(d) > 1 THEN ascii(substr(d, 2, 1)) ELSE 0 END ORDER BY position), '{}')
FROM characters
$f$)"_s,
        // tkey: equality, grouping and < >; okey: ORDER BY.
        uR"(CREATE OR REPLACE FUNCTION g305.tkey(t text) RETURNS bytea
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$ SELECT g305.text_key(t, 2) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.okey(t text) RETURNS bytea
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$ SELECT g305.text_key(t, 3) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.tkey(v anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.okey(v anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.tkey(v boolean) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT CASE WHEN v THEN -1 WHEN NOT v THEN 0 END $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.okey(v boolean) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT CASE WHEN v THEN -1 WHEN NOT v THEN 0 END $f$)"_s,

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
    weights := g305.like_weights(t);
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
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v anyelement) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(v AS pg_catalog.text) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v smallint) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(v AS pg_catalog.text) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(v AS pg_catalog.text) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v bigint) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT CAST(v AS pg_catalog.text) $f$)"_s,
        // A number as Access writes it under Russian settings: a whole number as it is,
        // otherwise 15 significant digits with a decimal comma.
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    e integer;
    m numeric;
    t text;
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    IF v = trunc(v) AND abs(v) < 1e15 THEN
        RETURN CAST(CAST(v AS bigint) AS text);
    END IF;
    e := floor(log(abs(v)));
    IF e < -4 OR e >= 15 THEN
        m := round(CAST(v / 10 ^ e AS numeric), 14);
        IF abs(m) >= 10 THEN
            m := m / 10;
            e := e + 1;
        END IF;
        t := CAST(trim_scale(m) AS text) || 'E' || CASE WHEN e < 0 THEN '-' ELSE '+' END
            || lpad(CAST(abs(e) AS text), 2, '0');
    ELSE
        t := CAST(trim_scale(round(CAST(v AS numeric), 14 - e)) AS text);
    END IF;
    RETURN replace(t, '.', ',');
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.vtext(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT pg_catalog.replace(CAST(pg_catalog.trim_scale(v) AS pg_catalog.text), '.', ',')
$f$)"_s,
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
SELECT CASE WHEN pg_catalog.cardinality(pg_catalog.array_remove(parts, NULL)) = 0 THEN NULL
    ELSE pg_catalog.array_to_string(parts, '') END
$f$)"_s,
        // A condition as Access reads a number: anything but 0 is true.
        uR"(CREATE OR REPLACE FUNCTION g305.truth(v boolean) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.truth(v double precision) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT v <> 0 $f$)"_s,
        // Numbers as whole numbers for Mod, \, Xor and the like: halves to the even one.
        uR"(CREATE OR REPLACE FUNCTION g305.round_even(v double precision, places integer DEFAULT 0)
RETURNS double precision LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN abs(v) >= 1e15 THEN v
    WHEN abs(v * 10 ^ places - trunc(v * 10 ^ places)) = 0.5
    THEN (2 * round(v * 10 ^ places / 2)) / 10 ^ places
    ELSE round(CAST(v AS numeric), places)::double precision END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.round_even(v numeric, places integer DEFAULT 0)
RETURNS numeric LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN abs(v) >= 1e15 THEN v
    WHEN abs(v * CAST(10 AS numeric) ^ places - trunc(v * CAST(10 AS numeric) ^ places)) = 0.5
    THEN (2 * round(v * CAST(10 AS numeric) ^ places / 2)) / CAST(10 AS numeric) ^ places
    ELSE round(v, places) END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.whole(v double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CAST(g305.round_even(v, 0) AS bigint)
$f$)"_s,
        // A value as a number: texts read with a decimal comma or point, Yes/No as -1 and 0.
        uR"(CREATE OR REPLACE FUNCTION g305.num(v text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    RETURN CAST(replace(btrim(v), ',', '.') AS double precision);
EXCEPTION WHEN invalid_text_representation THEN
    RAISE EXCEPTION 'Несоответствие типов: «%» не число', v;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.num(v double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.num(v smallint) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.num(v integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.num(v bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.num(v real) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.num(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.num(v boolean) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN v THEN -1 WHEN NOT v THEN 0 END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.whole(v text) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT g305.whole(g305.num(v))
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
        uR"(CREATE OR REPLACE FUNCTION g305.plus(a timestamp without time zone,
    b timestamp without time zone) RETURNS timestamp without time zone
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CAST(a + (b - CAST('1899-12-30' AS timestamp)) AS timestamp(0) without time zone)
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.plus(a text, b double precision)
RETURNS double precision LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT g305.num(a) + b
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.plus(a double precision, b text)
RETURNS double precision LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT a + g305.num(b)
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
        // With Null on one side the answer is known only where the other side settles it:
        // False Imp Null and Null Imp True are True, the rest Null.
        uR"(CREATE OR REPLACE FUNCTION g305.aimp(a double precision, b double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN a IS NULL AND b IS NULL THEN NULL
    WHEN a IS NULL THEN CASE WHEN g305.whole(b) = -1 THEN -1 END
    WHEN b IS NULL THEN CASE WHEN g305.whole(a) = 0 THEN -1 END
    ELSE ~g305.whole(a) | g305.whole(b) END
$f$)"_s,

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
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    compact text := regexp_replace(t, '[ \t\r\n]', '', 'g');
    digits text;
    n numeric := 0;
    base integer;
    i integer;
BEGIN
    -- &H and &O start hexadecimal and octal: an Integer when the digits fit 16 bits, a Long
    -- when they fit 32, both signed.
    IF upper(left(compact, 2)) IN ('&H', '&O') THEN
        base := CASE WHEN upper(left(compact, 2)) = '&H' THEN 16 ELSE 8 END;
        digits := (regexp_match(substr(compact, 3),
            CASE WHEN base = 16 THEN '^[0-9A-Fa-f]*' ELSE '^[0-7]*' END))[1];
        FOR i IN 1 .. length(digits) LOOP
            n := n * base + strpos('0123456789abcdef', lower(substr(digits, i, 1))) - 1;
        END LOOP;
        IF n <= 65535 THEN
            RETURN CASE WHEN n >= 32768 THEN n - 65536 ELSE n END;
        END IF;
        IF n <= 4294967295 THEN
            RETURN CASE WHEN n >= 2147483648 THEN n - 4294967296 ELSE n END;
        END IF;
        RAISE EXCEPTION 'Переполнение в функции Val';
    END IF;
    RETURN coalesce(CAST(replace((regexp_match(compact,
        '^([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eEdD][+-]?[0-9]+)?)'))[1], 'd', 'e')
        AS double precision), 0);
EXCEPTION WHEN numeric_value_out_of_range THEN
    RETURN 0;
END
$f$)"_s,
        // A value as a date: a date itself, a number of days since 1899-12-30, or a text in
        // yyyy-mm-dd or d.m.yyyy with an optional time, or a time alone; never by the server's
        // DateStyle, which could read 01.09.2024 as January 9.
        uR"(CREATE OR REPLACE FUNCTION g305.cdate(v timestamp without time zone)
RETURNS timestamp without time zone
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.cdate(v double precision)
RETURNS timestamp without time zone
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CAST(CAST('1899-12-30' AS timestamp) + round(CAST(v * 86400 AS numeric)) * interval '1 second'
    AS timestamp(0) without time zone)
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.cdate(v text) RETURNS timestamp without time zone
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    t text := replace(btrim(v), 'T', ' ');
    m text[];
    d date;
    seconds integer := 0;
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    BEGIN
        m := regexp_match(t, '^([0-9]{1,2}):([0-9]{2})(:([0-9]{2}))?$');
        IF m IS NOT NULL THEN
            d := make_date(1899, 12, 30);
        ELSE
            m := regexp_match(t, '^([0-9]{4})-([0-9]{2})-([0-9]{2})( +([0-9]{1,2}):([0-9]{2})(:([0-9]{2}))?)?$');
            IF m IS NOT NULL THEN
                d := make_date(m[1]::integer, m[2]::integer, m[3]::integer);
            ELSE
                m := regexp_match(t, '^([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{4})( +([0-9]{1,2}):([0-9]{2})(:([0-9]{2}))?)?$');
                IF m IS NOT NULL THEN
                    d := make_date(m[3]::integer, m[2]::integer, m[1]::integer);
                END IF;
            END IF;
            IF m IS NOT NULL THEN
                m := ARRAY[m[5], m[6], m[7], m[8]];
            END IF;
        END IF;
        IF m IS NULL THEN
            RAISE EXCEPTION USING ERRCODE = 'invalid_datetime_format';
        END IF;
        IF m[1] IS NOT NULL THEN
            IF m[1]::integer > 23 OR m[2]::integer > 59 OR coalesce(m[4], '0')::integer > 59 THEN
                RAISE EXCEPTION USING ERRCODE = 'invalid_datetime_format';
            END IF;
            seconds := m[1]::integer * 3600 + m[2]::integer * 60 + coalesce(m[4], '0')::integer;
        END IF;
    EXCEPTION WHEN invalid_datetime_format OR datetime_field_overflow THEN
        RAISE EXCEPTION 'Несоответствие типов: «%» — не дата', v;
    END;
    RETURN CAST(d + seconds * interval '1 second' AS timestamp(0) without time zone);
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.isdate(v text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF v IS NULL THEN
        RETURN false;
    END IF;
    PERFORM g305.cdate(v);
    RETURN true;
EXCEPTION WHEN raise_exception THEN
    RETURN false;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.isdate(v timestamp without time zone) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT v IS NOT NULL $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.isdate(v anyelement) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT false $f$)"_s,
        // A date as days since 1899-12-30, for * and /.
        uR"(CREATE OR REPLACE FUNCTION g305.days(v timestamp without time zone) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT extract(epoch FROM v - CAST('1899-12-30' AS timestamp))::double precision / 86400
$f$)"_s,
        // A Single keeps 7 significant digits.
        uR"(CREATE OR REPLACE FUNCTION g305.csng(v double precision) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    r double precision := CAST(CAST(v AS real) AS double precision);
BEGIN
    IF r = trunc(r) OR r = 0 THEN
        RETURN r;
    END IF;
    RETURN round(CAST(r AS numeric), 6 - floor(log(abs(r)))::integer);
END
$f$)"_s,
        // TimeSerial carries seconds and minutes over, on 1899-12-30 as a time alone.
        uR"(CREATE OR REPLACE FUNCTION g305.timeserial(h double precision, m double precision,
    s double precision) RETURNS timestamp without time zone
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CAST(CAST('1899-12-30' AS timestamp) + (g305.whole(h) * 3600 + g305.whole(m) * 60
    + g305.whole(s)) * interval '1 second' AS timestamp(0) without time zone)
$f$)"_s,
        // DateSerial carries months and days over, as Access does.
        uR"(CREATE OR REPLACE FUNCTION g305.dateserial(y double precision, m double precision,
    d double precision) RETURNS timestamp without time zone
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CAST(pg_catalog.make_date(CAST(CASE WHEN g305.whole(y) BETWEEN 0 AND 29 THEN 2000
        WHEN g305.whole(y) BETWEEN 30 AND 99 THEN 1900 ELSE 0 END + g305.whole(y) AS integer), 1, 1)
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

        // The day's number in a week that starts on first (1 Sunday … 7 Saturday, 0 Monday as
        // under Russian settings).
        uR"(CREATE OR REPLACE FUNCTION g305.weekday(d timestamp without time zone,
    first double precision DEFAULT 1) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    f integer;
BEGIN
    IF first IS NULL OR first <> trunc(first) OR first < 0 OR first > 7 THEN
        RAISE EXCEPTION 'Недопустимый первый день недели в функции Weekday';
    END IF;
    IF d IS NULL THEN
        RETURN NULL;
    END IF;
    f := CASE WHEN first = 0 THEN 2 ELSE first::integer END;
    RETURN (CAST(extract(dow FROM d) AS integer) + 1 - f + 7) % 7 + 1;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.datepart(unit text, d timestamp without time zone,
    first double precision DEFAULT 1) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF unit IS NULL THEN
        RAISE EXCEPTION 'Недопустимое использование Null в функции DatePart';
    END IF;
    IF d IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN CASE g305.interval_unit(unit, 'DatePart')
        WHEN 'yyyy' THEN extract(year FROM d)
        WHEN 'q' THEN extract(quarter FROM d)
        WHEN 'm' THEN extract(month FROM d)
        WHEN 'y' THEN extract(doy FROM d)
        WHEN 'd' THEN extract(day FROM d)
        WHEN 'w' THEN g305.weekday(d, first)
        WHEN 'ww' THEN (CAST(extract(doy FROM d) AS integer) - 1
            + g305.weekday(date_trunc('year', d), first) - 1) / 7 + 1
        WHEN 'h' THEN extract(hour FROM d)
        WHEN 'n' THEN extract(minute FROM d)
        WHEN 's' THEN extract(second FROM d)
        ELSE NULL END;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.monthname(m double precision,
    abbreviate boolean DEFAULT false) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF m IS NULL OR m <> trunc(m) OR m < 1 OR m > 12 THEN
        RAISE EXCEPTION 'Недопустимый аргумент функции MonthName';
    END IF;
    RETURN (CASE WHEN abbreviate THEN
        ARRAY['янв', 'фев', 'мар', 'апр', 'май', 'июн', 'июл', 'авг', 'сен', 'окт', 'ноя', 'дек']
        ELSE ARRAY['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль', 'Август',
            'Сентябрь', 'Октябрь', 'Ноябрь', 'Декабрь'] END)[m::integer];
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.weekdayname(d double precision,
    abbreviate boolean DEFAULT false, first double precision DEFAULT 1) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    f integer;
BEGIN
    IF d IS NULL OR d <> trunc(d) OR d < 1 OR d > 7 THEN
        RAISE EXCEPTION 'Недопустимый аргумент функции WeekdayName';
    END IF;
    IF first IS NULL OR first <> trunc(first) OR first < 0 OR first > 7 THEN
        RAISE EXCEPTION 'Недопустимый первый день недели в функции WeekdayName';
    END IF;
    f := CASE WHEN first = 0 THEN 2 ELSE first::integer END;
    RETURN (CASE WHEN abbreviate THEN ARRAY['Пн', 'Вт', 'Ср', 'Чт', 'Пт', 'Сб', 'Вс']
        ELSE ARRAY['понедельник', 'вторник', 'среда', 'четверг', 'пятница', 'суббота',
            'воскресенье'] END)[((f - 1 + d::integer - 1) % 7 + 1 + 5) % 7 + 1];
END
$f$)"_s,
        // InStr with a comparison: 0 binary, otherwise letter case ignored.
        uR"(CREATE OR REPLACE FUNCTION g305.instr(start double precision, t text, sought text,
    compare double precision) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    s integer;
    found integer;
BEGIN
    IF start IS NULL OR compare IS NULL THEN
        RAISE EXCEPTION 'Недопустимое использование Null в функции InStr';
    END IF;
    IF compare <> 0 THEN
        RETURN g305.instr(start, t, sought);
    END IF;
    IF t IS NULL OR sought IS NULL THEN
        RETURN NULL;
    END IF;
    s := g305.whole(start);
    IF s < 1 THEN
        RAISE EXCEPTION 'Недопустимый аргумент функции InStr';
    END IF;
    IF s > length(t) THEN
        RETURN 0;
    END IF;
    IF sought = '' THEN
        RETURN s;
    END IF;
    found := strpos(substr(t, s), sought);
    RETURN CASE WHEN found = 0 THEN 0 ELSE found + s - 1 END;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.instrrev(t text, sought text,
    start double precision DEFAULT -1, compare double precision DEFAULT 1) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    s integer;
    i integer;
BEGIN
    IF start IS NULL OR compare IS NULL THEN
        RAISE EXCEPTION 'Недопустимое использование Null в функции InStrRev';
    END IF;
    IF start <> trunc(start) OR start = 0 OR start < -1 THEN
        RAISE EXCEPTION 'Недопустимый аргумент функции InStrRev';
    END IF;
    IF t IS NULL OR sought IS NULL THEN
        RETURN NULL;
    END IF;
    IF compare <> 0 THEN
        t := g305.lcase(t);
        sought := g305.lcase(sought);
    END IF;
    s := start::integer;
    IF s > length(t) THEN
        RETURN 0;
    END IF;
    IF s < 0 THEN
        s := length(t);
    END IF;
    IF sought = '' THEN
        RETURN s;
    END IF;
    FOR i IN REVERSE s - length(sought) + 1 .. 1 LOOP
        IF substr(t, i, length(sought)) = sought THEN
            RETURN i;
        END IF;
    END LOOP;
    RETURN 0;
END
$f$)"_s,
        // Replace(text, find, with[, start[, count[, compare]]]): the result begins at start;
        // compare 0 is binary, 1 (the default) ignores letter case.
        uR"(CREATE OR REPLACE FUNCTION g305.replace(t text, find text, replacement text,
    start double precision DEFAULT 1, count double precision DEFAULT -1,
    compare double precision DEFAULT 1) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    rest text;
    folded text;
    sought text;
    result text := '';
    done integer := 0;
    at integer;
BEGIN
    IF t IS NULL OR find IS NULL OR replacement IS NULL OR start IS NULL OR count IS NULL
        OR compare IS NULL THEN
        RAISE EXCEPTION 'Недопустимое использование Null в функции Replace';
    END IF;
    IF start < 1 OR start <> trunc(start) OR count < -1 OR count <> trunc(count)
        OR compare NOT IN (0, 1) THEN
        RAISE EXCEPTION 'Недопустимый аргумент функции Replace';
    END IF;
    IF start > length(t) THEN
        RETURN '';
    END IF;
    rest := substr(t, start::integer);
    IF find = '' OR count = 0 THEN
        RETURN rest;
    END IF;
    sought := CASE WHEN compare = 0 THEN find ELSE g305.lcase(find) END;
    LOOP
        EXIT WHEN count >= 0 AND done >= count;
        folded := CASE WHEN compare = 0 THEN rest ELSE g305.lcase(rest) END;
        at := strpos(folded, sought);
        EXIT WHEN at = 0;
        result := result || substr(rest, 1, at - 1) || replacement;
        rest := substr(rest, at + length(find));
        done := done + 1;
    END LOOP;
    RETURN result || rest;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.strcomp(a text, b text, compare double precision DEFAULT 1)
RETURNS integer LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF compare IS NULL THEN
        RAISE EXCEPTION 'Недопустимое использование Null в функции StrComp';
    END IF;
    IF a IS NULL OR b IS NULL THEN
        RETURN NULL;
    END IF;
    IF compare = 0 THEN
        RETURN CASE WHEN a COLLATE "C" < b COLLATE "C" THEN -1
            WHEN a COLLATE "C" > b COLLATE "C" THEN 1 ELSE 0 END;
    END IF;
    RETURN CASE WHEN g305.tkey(a) < g305.tkey(b) THEN -1 WHEN g305.tkey(a) > g305.tkey(b) THEN 1
        ELSE 0 END;
END
$f$)"_s,
        // Str leaves room for the sign and writes a decimal point.
        uR"(CREATE OR REPLACE FUNCTION g305.str(v double precision) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN v >= 0 THEN ' ' ELSE '' END || replace(g305.vtext(v), ',', '.')
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.null_argument(function text) RETURNS integer
LANGUAGE plpgsql VOLATILE PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    RAISE EXCEPTION 'Недопустимое использование Null в функции %', function;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.cbool(v text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN v IS NULL THEN g305.null_argument('CBool')
    WHEN lower(btrim(v)) = 'true' THEN -1 WHEN lower(btrim(v)) = 'false' THEN 0
    WHEN g305.num(v) <> 0 THEN -1 ELSE 0 END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.isnumeric(v text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF v IS NULL THEN
        RETURN false;
    END IF;
    PERFORM CAST(replace(btrim(v), ',', '.') AS double precision);
    RETURN true;
EXCEPTION WHEN invalid_text_representation THEN
    RETURN false;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.isnumeric(v double precision) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT v IS NOT NULL $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.isnumeric(v anyelement) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT false $f$)"_s,
        // Hex and Oct of a whole number, a negative one as its 32 bits.
        uR"(CREATE OR REPLACE FUNCTION g305.radix(v double precision, base integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    n bigint := g305.whole(v);
    t text := '';
BEGIN
    IF n < -2147483648 OR n > 4294967295 THEN
        RAISE EXCEPTION 'Переполнение в функции %', CASE WHEN base = 16 THEN 'Hex' ELSE 'Oct' END;
    END IF;
    IF n < 0 THEN
        n := n + 4294967296;
    END IF;
    IF base = 16 THEN
        RETURN upper(to_hex(n));
    END IF;
    LOOP
        t := CAST(n % 8 AS text) || t;
        n := n / 8;
        EXIT WHEN n = 0;
    END LOOP;
    RETURN t;
END
$f$)"_s,
        // Format for dates and for Yes/No, under Russian regional settings: the named formats
        // and the pictures of d m y h n s, AM/PM and A/P, "quoted" and \escaped characters.
        uR"(CREATE OR REPLACE FUNCTION g305.format_date(v timestamp without time zone, format text)
RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    named text := lower(format);
    pattern text := format;
    result text := '';
    hours integer := extract(hour FROM v);
    minutes integer := extract(minute FROM v);
    seconds integer := extract(second FROM v);
    shown integer;
    twelve boolean := false;
    after_hour boolean := false;
    days text[] := ARRAY['понедельник', 'вторник', 'среда', 'четверг', 'пятница', 'суббота',
        'воскресенье'];
    months text[] := ARRAY['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль',
        'Август', 'Сентябрь', 'Октябрь', 'Ноябрь', 'Декабрь'];
    genitives text[] := ARRAY['января', 'февраля', 'марта', 'апреля', 'мая', 'июня', 'июля',
        'августа', 'сентября', 'октября', 'ноября', 'декабря'];
    weekday integer := extract(isodow FROM v);
    i integer := 1;
    n integer;
    run integer;
    c text;
    marker integer;
    word text;
    closing integer;
BEGIN
    IF named = 'long date' THEN
        RETURN extract(day FROM v) || ' ' || genitives[extract(month FROM v)] || ' '
            || extract(year FROM v) || ' г.';
    END IF;
    pattern := CASE named
        WHEN 'general date' THEN CASE WHEN hours + minutes + seconds > 0
            THEN 'dd/mm/yyyy h:nn:ss' ELSE 'dd/mm/yyyy' END
        WHEN 'short date' THEN 'dd/mm/yyyy'
        WHEN 'medium date' THEN 'dd-mmm-yy'
        WHEN 'short time' THEN 'hh:nn'
        WHEN 'medium time' THEN 'hh:nn'
        WHEN 'long time' THEN 'h:nn:ss'
        ELSE format END;
    n := length(pattern);
    -- AM/PM or A/P anywhere outside quotes makes the hours those of a 12-hour clock.
    WHILE i <= n LOOP
        c := substr(pattern, i, 1);
        IF c = '"' THEN
            closing := strpos(substr(pattern, i + 1), '"');
            i := CASE WHEN closing = 0 THEN n + 1 ELSE i + closing + 1 END;
            CONTINUE;
        ELSIF c = '\' THEN
            i := i + 2;
            CONTINUE;
        ELSIF lower(substr(pattern, i, 5)) = 'am/pm' OR lower(substr(pattern, i, 3)) = 'a/p' THEN
            twelve := true;
        END IF;
        i := i + 1;
    END LOOP;
    shown := CASE WHEN twelve THEN CASE WHEN hours % 12 = 0 THEN 12 ELSE hours % 12 END
        ELSE hours END;
    i := 1;
    WHILE i <= n LOOP
        c := lower(substr(pattern, i, 1));
        marker := CASE WHEN lower(substr(pattern, i, 5)) = 'am/pm' THEN 5
            WHEN lower(substr(pattern, i, 3)) = 'a/p' THEN 3 ELSE 0 END;
        IF marker > 0 THEN
            word := CASE WHEN marker = 5 THEN CASE WHEN hours < 12 THEN 'am' ELSE 'pm' END
                ELSE CASE WHEN hours < 12 THEN 'a' ELSE 'p' END END;
            result := result || CASE WHEN substr(pattern, i, 1) <> lower(substr(pattern, i, 1))
                THEN upper(word) ELSE word END;
            i := i + marker;
            after_hour := false;
            CONTINUE;
        END IF;
        run := 1;
        WHILE i + run <= n AND lower(substr(pattern, i + run, 1)) = c LOOP
            run := run + 1;
        END LOOP;
        IF c = 'd' THEN
            result := result || CASE run WHEN 1 THEN extract(day FROM v)::text
                WHEN 2 THEN to_char(v, 'DD') WHEN 3 THEN left(days[weekday], 2)
                ELSE days[weekday] END;
        ELSIF c = 'm' THEN
            IF after_hour AND run <= 2 THEN
                result := result || CASE WHEN run = 1 THEN minutes::text
                    ELSE lpad(minutes::text, 2, '0') END;
            ELSE
                result := result || CASE run WHEN 1 THEN extract(month FROM v)::text
                    WHEN 2 THEN to_char(v, 'MM')
                    WHEN 3 THEN lower(left(months[extract(month FROM v)], 3))
                    ELSE months[extract(month FROM v)] END;
            END IF;
        ELSIF c = 'y' THEN
            result := result || CASE WHEN run <= 2
                THEN lpad((extract(year FROM v)::integer % 100)::text, 2, '0')
                ELSE extract(year FROM v)::text END;
        ELSIF c = 'h' THEN
            result := result || CASE WHEN run = 1 THEN shown::text ELSE lpad(shown::text, 2, '0') END;
        ELSIF c = 'n' THEN
            result := result || CASE WHEN run = 1 THEN minutes::text
                ELSE lpad(minutes::text, 2, '0') END;
        ELSIF c = 's' THEN
            result := result || CASE WHEN run = 1 THEN seconds::text
                ELSE lpad(seconds::text, 2, '0') END;
        ELSIF c = '/' THEN
            result := result || repeat('.', run);
        ELSIF c = '\' AND i < n THEN
            result := result || substr(pattern, i + 1, 1);
            i := i + 2;
            CONTINUE;
        ELSIF c = '"' THEN
            closing := strpos(substr(pattern, i + 1), '"');
            result := result || CASE WHEN closing = 0 THEN substr(pattern, i + 1)
                ELSE substr(pattern, i + 1, closing - 1) END;
            i := CASE WHEN closing = 0 THEN n + 1 ELSE i + closing + 1 END;
            CONTINUE;
        ELSE
            result := result || repeat(substr(pattern, i, 1), run);
        END IF;
        after_hour := c = 'h' OR (after_hour AND c IN (':', ' '));
        i := i + run;
    END LOOP;
    RETURN result;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.format_date(v text, format text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN g305.isdate(v) THEN g305.format_date(g305.cdate(v), format) ELSE v END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.format_date(v double precision, format text)
RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT g305.format_date(g305.cdate(v), format)
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.format_truth(v double precision, format text)
RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE lower(format)
    WHEN 'yes/no' THEN CASE WHEN v <> 0 THEN 'Да' ELSE 'Нет' END
    WHEN 'true/false' THEN CASE WHEN v <> 0 THEN 'Истина' ELSE 'Ложь' END
    ELSE CASE WHEN v <> 0 THEN 'Вкл' ELSE 'Выкл' END END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.format_truth(v text, format text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN g305.isnumeric(v) THEN g305.format_truth(g305.num(v), format) ELSE v END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.format_truth(v boolean, format text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT g305.format_truth(CAST(g305.num(v) AS double precision), format)
$f$)"_s,
        // Format's pictures of numbers: 0 and # for digits, . for the decimal comma, , for
        // groups of three (a no-break space), % for percent, literal text around them, and up
        // to three sections (positive;negative;zero).
        uR"(CREATE OR REPLACE FUNCTION g305.format_picture(v double precision, format text)
RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    n integer := length(format);
    i integer := 1;
    c text;
    prefix text := '';
    suffix text := '';
    body text := '';
    percent boolean := false;
    dot integer;
    whole_part text;
    fraction_part text;
    minimum integer;
    decimals integer;
    optional integer;
    t text;
    whole text;
    fraction text;
    grouped text := '';
    digits text;
    k integer;
    closing integer;
    in_body boolean := false;
    done_body boolean := false;
BEGIN
    -- An exponent (E+ E- e+ e-) outside quotes and escapes makes it a scientific picture.
    WHILE i < n LOOP
        c := substr(format, i, 1);
        IF c = '"' THEN
            closing := strpos(substr(format, i + 1), '"');
            EXIT WHEN closing = 0;
            i := i + closing;
        ELSIF c = '' THEN
            i := i + 1;
        ELSIF c IN ('E', 'e') AND substr(format, i + 1, 1) IN ('+', '-') THEN
            RETURN g305.format_exponent(v, format, i);
        END IF;
        i := i + 1;
    END LOOP;
    i := 1;
    WHILE i <= n LOOP
        c := substr(format, i, 1);
        IF NOT done_body AND c IN ('0', '#', '.', ',') THEN
            body := body || c;
            in_body := true;
            i := i + 1;
            CONTINUE;
        END IF;
        IF in_body THEN
            done_body := true;
        END IF;
        IF c = '%' THEN
            percent := true;
        END IF;
        IF c = '"' THEN
            closing := strpos(substr(format, i + 1), '"');
            t := CASE WHEN closing = 0 THEN substr(format, i + 1)
                ELSE substr(format, i + 1, closing - 1) END;
            i := CASE WHEN closing = 0 THEN n + 1 ELSE i + closing + 1 END;
        ELSIF c = '\' AND i < n THEN
            t := substr(format, i + 1, 1);
            i := i + 2;
        ELSE
            t := c;
            i := i + 1;
        END IF;
        IF done_body THEN
            suffix := suffix || t;
        ELSE
            prefix := prefix || t;
        END IF;
    END LOOP;
    dot := strpos(body, '.');
    whole_part := CASE WHEN dot = 0 THEN body ELSE left(body, dot - 1) END;
    fraction_part := CASE WHEN dot = 0 THEN '' ELSE substr(body, dot + 1) END;
    minimum := length(whole_part) - length(replace(whole_part, '0', ''));
    decimals := length(fraction_part) - length(replace(replace(fraction_part, '0', ''), '#', ''));
    optional := length(fraction_part) - length(replace(fraction_part, '#', ''));
    IF percent THEN
        v := v * 100;
    END IF;
    t := CAST(round(CAST(abs(v) AS numeric), decimals) AS text);
    whole := split_part(t, '.', 1);
    fraction := split_part(t, '.', 2);
    IF whole = '0' AND minimum = 0 THEN
        whole := '';
    END IF;
    whole := lpad(whole, greatest(length(whole), minimum), '0');
    IF strpos(whole_part, ',') > 0 THEN
        FOR k IN 1 .. length(whole) LOOP
            IF k > 1 AND (length(whole) - k + 1) % 3 = 0 THEN
                grouped := grouped || chr(160);
            END IF;
            grouped := grouped || substr(whole, k, 1);
        END LOOP;
        whole := grouped;
    END IF;
    digits := whole || CASE WHEN decimals > 0 THEN ',' || fraction ELSE '' END;
    IF v < 0 AND t ~ '[1-9]' THEN
        digits := '-' || digits;
    END IF;
    FOR k IN 1 .. optional LOOP
        EXIT WHEN right(digits, 1) <> '0';
        digits := left(digits, -1);
    END LOOP;
    IF right(digits, 1) = ',' THEN
        digits := left(digits, -1);
    END IF;
    RETURN prefix || digits || suffix;
END
$f$)"_s,
        // 0.00E+00 and its kin: as many whole digits in the mantissa as the picture has
        // placeholders before the point, the exponent with at least as many digits as its
        // zeros; E+ shows the sign always, E- only when the exponent is negative.
        uR"(CREATE OR REPLACE FUNCTION g305.format_exponent(v double precision, format text,
    at integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    mantissa_format text := left(format, at - 1);
    after_sign text := substr(format, at + 2);
    exponent_digits integer := length((regexp_match(after_sign, '^[0#]*'))[1]);
    zeros integer;
    dot integer := strpos(mantissa_format, '.');
    whole_part text;
    fraction_part text;
    whole integer;
    decimals integer;
    e integer := 0;
    m double precision := 0;
    t text;
    rest text;
    i integer := 1;
    closing integer;
BEGIN
    zeros := length(left(after_sign, exponent_digits)) - length(replace(left(after_sign, exponent_digits), '0', ''));
    whole_part := CASE WHEN dot = 0 THEN mantissa_format ELSE left(mantissa_format, dot - 1) END;
    fraction_part := CASE WHEN dot = 0 THEN '' ELSE substr(mantissa_format, dot + 1) END;
    whole := greatest(1, length(whole_part) - length(replace(replace(whole_part, '0', ''), '#', '')));
    decimals := length(fraction_part) - length(replace(replace(fraction_part, '0', ''), '#', ''));
    IF v <> 0 THEN
        e := floor(log(abs(v)))::integer - (whole - 1);
        m := v / 10 ^ e;
        IF abs(round(m * 10 ^ decimals) / 10 ^ decimals) >= 10 ^ whole THEN
            e := e + 1;
            m := m / 10;
        END IF;
    END IF;
    t := g305.format_picture(m, mantissa_format) || substr(format, at, 1);
    IF e < 0 THEN
        t := t || '-';
    ELSIF substr(format, at + 1, 1) = '+' THEN
        t := t || '+';
    END IF;
    t := t || lpad(abs(e)::text, greatest(zeros, length(abs(e)::text)), '0');
    rest := substr(after_sign, exponent_digits + 1);
    WHILE i <= length(rest) LOOP
        IF substr(rest, i, 1) = '"' THEN
            closing := strpos(substr(rest, i + 1), '"');
            t := t || CASE WHEN closing = 0 THEN substr(rest, i + 1)
                ELSE substr(rest, i + 1, closing - 1) END;
            i := CASE WHEN closing = 0 THEN length(rest) + 1 ELSE i + closing + 1 END;
            CONTINUE;
        ELSIF substr(rest, i, 1) = '\' AND i < length(rest) THEN
            i := i + 1;
        END IF;
        t := t || substr(rest, i, 1);
        i := i + 1;
    END LOOP;
    RETURN t;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.format_number(v double precision, format text)
RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    named text := lower(format);
    sections text[] := '{}';
    current text := '';
    i integer := 1;
    c text;
    closing integer;
BEGIN
    IF named = 'general number' THEN
        RETURN g305.vtext(v);
    ELSIF named = 'currency' THEN
        RETURN g305.format_picture(v, '#,##0.00') || ' р.';
    END IF;
    format := CASE named WHEN 'fixed' THEN '0.00' WHEN 'standard' THEN '#,##0.00'
        WHEN 'percent' THEN '0.00%' ELSE format END;
    WHILE i <= length(format) LOOP
        c := substr(format, i, 1);
        IF c = '"' THEN
            closing := strpos(substr(format, i + 1), '"');
            current := current || CASE WHEN closing = 0 THEN substr(format, i)
                ELSE substr(format, i, closing + 1) END;
            i := CASE WHEN closing = 0 THEN length(format) + 1 ELSE i + closing + 1 END;
            CONTINUE;
        ELSIF c = '\' THEN
            current := current || substr(format, i, 2);
            i := i + 2;
            CONTINUE;
        ELSIF c = ';' THEN
            sections := sections || current;
            current := '';
        ELSE
            current := current || c;
        END IF;
        i := i + 1;
    END LOOP;
    sections := sections || current;
    IF v < 0 AND cardinality(sections) > 1 AND sections[2] <> '' THEN
        RETURN g305.format_picture(-v, sections[2]);
    END IF;
    IF v = 0 AND cardinality(sections) > 2 AND sections[3] <> '' THEN
        RETURN g305.format_picture(0, sections[3]);
    END IF;
    RETURN g305.format_picture(v, sections[1]);
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.format_number(v text, format text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN g305.isnumeric(v) THEN g305.format_number(g305.num(v), format) ELSE v END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.format_number(v timestamp without time zone, format text)
RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT g305.vtext(v)
$f$)"_s,
        // Format's pictures of texts: @ a character or a space, & a character or nothing, taken
        // from the right (from the left after !), < small letters, > capitals; a second section
        // for an empty text and for Null.
        uR"(CREATE OR REPLACE FUNCTION g305.text_section(t text, section text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    kinds text[] := '{}';
    literals text[] := '{}';
    left_to_right boolean := false;
    letter_case integer := 0;
    i integer := 1;
    n integer := length(section);
    c text;
    closing integer;
    count integer := 0;
    size integer;
    left_over text := '';
    placeholder integer := 0;
    source integer;
    result text := '';
    k integer;
BEGIN
    WHILE i <= n LOOP
        c := substr(section, i, 1);
        IF c = '"' THEN
            closing := strpos(substr(section, i + 1), '"');
            kinds := kinds || ''::text;
            literals := literals || CASE WHEN closing = 0 THEN substr(section, i + 1)
                ELSE substr(section, i + 1, closing - 1) END;
            i := CASE WHEN closing = 0 THEN n + 1 ELSE i + closing + 1 END;
            CONTINUE;
        ELSIF c = '\' AND i < n THEN
            kinds := kinds || ''::text;
            literals := literals || substr(section, i + 1, 1);
            i := i + 2;
            CONTINUE;
        ELSIF c IN ('@', '&') THEN
            kinds := kinds || c;
            literals := literals || ''::text;
            count := count + 1;
        ELSIF c = '!' THEN
            left_to_right := true;
        ELSIF c = '<' THEN
            letter_case := -1;
        ELSIF c = '>' THEN
            letter_case := 1;
        ELSE
            kinds := kinds || ''::text;
            literals := literals || c;
        END IF;
        i := i + 1;
    END LOOP;
    IF letter_case > 0 THEN
        t := g305.ucase(t);
    ELSIF letter_case < 0 THEN
        t := g305.lcase(t);
    END IF;
    IF count = 0 THEN
        RETURN coalesce(array_to_string(literals, ''), '') || t;
    END IF;
    size := length(t);
    IF size > count THEN
        left_over := CASE WHEN left_to_right THEN substr(t, count + 1) ELSE left(t, size - count) END;
    END IF;
    FOR k IN 1 .. cardinality(kinds) LOOP
        IF kinds[k] = '' THEN
            result := result || literals[k];
            CONTINUE;
        END IF;
        IF placeholder = 0 AND NOT left_to_right THEN
            result := result || left_over;
        END IF;
        source := CASE WHEN left_to_right THEN placeholder ELSE size - (count - placeholder) END;
        IF source >= 0 AND source < size THEN
            result := result || substr(t, source + 1, 1);
        ELSIF kinds[k] = '@' THEN
            result := result || ' ';
        END IF;
        placeholder := placeholder + 1;
        IF placeholder = count AND left_to_right THEN
            result := result || left_over;
        END IF;
    END LOOP;
    RETURN result;
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.format_text(v text, format text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    sections text[] := '{}';
    current text := '';
    i integer := 1;
    c text;
    closing integer;
BEGIN
    IF format IS NULL THEN
        RETURN v;
    END IF;
    WHILE i <= length(format) LOOP
        c := substr(format, i, 1);
        IF c = '"' THEN
            closing := strpos(substr(format, i + 1), '"');
            current := current || CASE WHEN closing = 0 THEN substr(format, i)
                ELSE substr(format, i, closing + 1) END;
            i := CASE WHEN closing = 0 THEN length(format) + 1 ELSE i + closing + 1 END;
            CONTINUE;
        ELSIF c = '\' AND i < length(format) THEN
            current := current || substr(format, i, 2);
            i := i + 2;
            CONTINUE;
        ELSIF c = ';' THEN
            sections := sections || current;
            current := '';
        ELSE
            current := current || c;
        END IF;
        i := i + 1;
    END LOOP;
    sections := sections || current;
    IF cardinality(sections) > 2 THEN
        RAISE EXCEPTION 'В текстовом формате «%» функции Format больше двух разделов', format;
    END IF;
    IF v IS NULL THEN
        RETURN CASE WHEN cardinality(sections) > 1 THEN g305.text_section('', sections[2]) END;
    END IF;
    RETURN g305.text_section(v, CASE WHEN v = '' AND cardinality(sections) > 1 THEN sections[2]
        ELSE sections[1] END);
END
$f$)"_s,
        // The Scientific format: two decimals, the exponent with its sign and two digits.
        uR"(CREATE OR REPLACE FUNCTION g305.format_scientific(v double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
DECLARE
    e integer := CASE WHEN v = 0 THEN 0 ELSE floor(log(abs(v)))::integer END;
    m double precision := CASE WHEN v = 0 THEN 0 ELSE v / 10 ^ e END;
BEGIN
    IF abs(round(m * 100) / 100) >= 10 THEN
        e := e + 1;
        m := m / 10;
    END IF;
    RETURN replace(to_char(round(CAST(m AS numeric), 2), 'FM990.00'), '.', ',')
        || CASE WHEN e < 0 THEN 'E-' ELSE 'E+' END || lpad(abs(e)::text, 2, '0');
END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.format_scientific(v text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN g305.isnumeric(v) THEN g305.format_scientific(g305.num(v)) ELSE v END
$f$)"_s,
        // Rnd: a number from 0 up to 1; a negative argument always gives the same number for
        // the same argument. Rnd(0), the last number again, needs a state the server's
        // read-only queries do not keep.
        uR"(CREATE OR REPLACE FUNCTION g305.rnd(x double precision DEFAULT 1) RETURNS double precision
LANGUAGE plpgsql VOLATILE PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF x IS NULL THEN
        RAISE EXCEPTION 'Недопустимое использование Null в функции Rnd';
    END IF;
    IF x = 0 THEN
        RAISE EXCEPTION 'Rnd(0) в запросах к серверу не поддерживается';
    END IF;
    IF x < 0 THEN
        RETURN CAST(('x' || left(md5(CAST(x AS text)), 13))::bit(52)::bigint AS double precision)
            / 4503599627370496;
    END IF;
    RETURN random();
END
$f$)"_s,
        // String(n, c): n times the first character of c, or the character with code c.
        uR"(CREATE OR REPLACE FUNCTION g305.string(n double precision, c text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT repeat(left(c, 1), CAST(g305.whole(n) AS integer))
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.string(n double precision, c double precision)
RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT repeat(chr(CAST(g305.whole(c) AS integer)), CAST(g305.whole(n) AS integer))
$f$)"_s,
        // A text compared with a value of another type, read as that type: numbers with a
        // decimal comma or point, dates as CDate reads them.
        uR"(CREATE OR REPLACE FUNCTION g305.as_type_of(model anyelement, t text) RETURNS anyelement
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
BEGIN
    IF t IS NULL THEN
        RETURN NULL;
    END IF;
    IF pg_typeof(model) = 'timestamp without time zone'::regtype THEN
        $0 := g305.cdate(t);
    ELSIF pg_typeof(model) IN ('smallint'::regtype, 'integer'::regtype, 'bigint'::regtype,
        'numeric'::regtype, 'real'::regtype, 'double precision'::regtype) THEN
        $0 := replace(btrim(t), ',', '.');
    ELSE
        $0 := t;
    END IF;
    RETURN $0;
EXCEPTION WHEN invalid_text_representation OR numeric_value_out_of_range THEN
    RAISE EXCEPTION 'Несоответствие типов: «%» сравнивается со значением другого типа', t;
END
$f$)"_s,
        // An expression compared with a number written out: a text is read as a number (by
        // as_type_of), a number stays what it is, Yes/No counts -1 and 0.
        uR"(CREATE OR REPLACE FUNCTION g305.beside_number(model anycompatible, v anycompatible)
RETURNS anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.beside_number(model anyelement, v text) RETURNS anyelement
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT g305.as_type_of(model, v) $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.beside_number(model integer, v boolean) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN v THEN -1 WHEN NOT v THEN 0 END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.beside_number(model numeric, v boolean) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN v THEN -1 WHEN NOT v THEN 0 END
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
        // First and Last take the first and the last row's value, a Null too.
        uR"(CREATE OR REPLACE FUNCTION g305.first_step(s anyarray, v anyelement) RETURNS anyarray
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$
SELECT CASE WHEN s IS NULL THEN ARRAY[v] ELSE s END
$f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.last_step(s anyarray, v anyelement) RETURNS anyarray
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT ARRAY[v] $f$)"_s,
        uR"(CREATE OR REPLACE FUNCTION g305.only_element(s anyarray) RETURNS anyelement
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog AS $f$ SELECT s[1] $f$)"_s,
        u"CREATE OR REPLACE AGGREGATE g305.first(anyelement) (SFUNC = g305.first_step, "
        u"STYPE = anyarray, FINALFUNC = g305.only_element)"_s,
        u"CREATE OR REPLACE AGGREGATE g305.last(anyelement) (SFUNC = g305.last_step, "
        u"STYPE = anyarray, FINALFUNC = g305.only_element)"_s,
        u"CREATE OR REPLACE AGGREGATE g305.amin(anyelement) (SFUNC = g305.keep_less, "
        u"STYPE = anyelement)"_s,
        u"CREATE OR REPLACE AGGREGATE g305.amax(anyelement) (SFUNC = g305.keep_greater, "
        u"STYPE = anyelement)"_s,
    };
}
