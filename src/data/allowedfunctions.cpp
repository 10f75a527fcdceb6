// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/allowedfunctions.h"

#include "data/access/accessdialectinternal.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Functions a typed query may call: those of the Access dialect (every one it registers) and the
// engine's own that compute from their arguments alone or read the clock, and so can neither
// read anything outside the file nor change anything. Everything else (fts3_tokenizer,
// load_extension, the engine's inner workings) is refused before the statement is built.
const QSet<QString> &allowedFunctions()
{
    static const QSet<QString> names = [] {
        QSet<QString> all;
        for (const AccessDialect::FunctionEntry &entry : AccessDialect::functionEntries())
            all.insert(QString::fromUtf8(entry.name).toLower());
        const char *const core[]
            = {// scalar
               "abs", "char", "coalesce", "concat", "concat_ws", "format", "glob", "hex", "ifnull",
               "iif", "instr", "length", "like", "likelihood", "likely", "lower", "ltrim", "max",
               "min", "nullif", "octet_length", "printf", "quote", "random", "randomblob",
               "replace", "round", "rtrim", "sign", "soundex", "substr", "substring", "trim",
               "typeof", "unhex", "unicode", "unlikely", "upper", "zeroblob",
               // date and time
               "date", "time", "datetime", "julianday", "strftime", "unixepoch", "timediff",
               // aggregate
               "avg", "count", "group_concat", "string_agg", "sum", "total",
               // window
               "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "lag",
               "lead", "first_value", "last_value", "nth_value",
               // mathematics
               "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos",
               "cosh", "degrees", "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow",
               "power", "radians", "sin", "sinh", "sqrt", "tan", "tanh", "trunc",
               // JSON texts (the editing ones only return a new text)
               "json", "json_array", "json_array_length", "json_extract", "json_insert",
               "json_object", "json_patch", "json_remove", "json_replace", "json_set", "json_type",
               "json_valid", "json_quote", "json_group_array", "json_group_object", "->", "->>"};
        for (const char *name : core)
            all.insert(QString::fromUtf8(name));
        return all;
    }();
    return names;
}

} // namespace

bool isAllowedInQueries(const QString &function)
{
    return allowedFunctions().contains(function.toLower());
}
