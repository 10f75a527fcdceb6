// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/libpqloader.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <libpq-fe.h>

namespace {

// Defines the libpq functions this layer calls under their own names, so code written against
// libpq-fe.h links to these forwarders while the library itself is opened at run time. A
// forwarder's first call goes through resolve(), which takes the handle from library() and the
// address from dlsym; the address then stays in a function-local static that later calls use
// directly. libpqAvailable() has to return true before any of this, because resolve() ends the
// program when it finds no symbol. The handle is not closed here, so the stored addresses stay
// good.
void *library()
{
    // The initializer runs once and keeps a null result too, so after a failed load a libpq
    // installed meanwhile is seen only when the program is started again. RTLD_NOW binds the
    // symbols here, which turns an unresolvable one into a null handle instead of a failure in
    // some later call.
    static void *const handle = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The library's own function of that name, looked up once a call site.
template<typename Function>
Function resolve(const char *name)
{
    // Searching through the handle finds libpq's function and not the forwarder of the same name
    // in this program, which would end up calling itself. The null check matters for the same
    // reason: glibc takes a null handle as RTLD_DEFAULT, a search of the global scope.
    void *const symbol = library() ? dlsym(library(), name) : nullptr;
    if (!symbol) {
        // Callers ask libpqAvailable() first; a libpq without one of its own functions is not
        // one this program can work with.
        std::fprintf(stderr, "group305: libpq has no function %s\n", name);
        std::abort();
    }
    // dlsym gives a plain object pointer; the function type comes from the caller's template
    // argument.
    return reinterpret_cast<Function>(symbol);
}

} // namespace

// Tells only that the library opened. A function it lacks comes to light at the first call of that
// forwarder, in resolve().
bool libpqAvailable()
{
    return library() != nullptr;
}

extern "C" {

int PQcancel(PGcancel *cancel, char *errbuf, int errbufsize)
{
    // decltype reads only the type that libpq-fe.h declares, so the pointer's signature follows
    // the header. Nothing compares that type with the string, though: a forwarder copied from
    // another must have both names changed, or it compiles and calls the wrong function.
    static const auto call = resolve<decltype(&PQcancel)>("PQcancel");
    return call(cancel, errbuf, errbufsize);
}

void PQfreeCancel(PGcancel *cancel)
{
    static const auto call = resolve<decltype(&PQfreeCancel)>("PQfreeCancel");
    call(cancel);
}

// Results are allocated inside libpq and have to be released by it, not by free() or delete;
// PgResultClearer does so through this forwarder.
void PQclear(PGresult *res)
{
    static const auto call = resolve<decltype(&PQclear)>("PQclear");
    call(res);
}

char *PQcmdTuples(PGresult *res)
{
    static const auto call = resolve<decltype(&PQcmdTuples)>("PQcmdTuples");
    return call(res);
}

// PgConnection::connect() comes here right after its libpqAvailable() check, so this is the
// forwarder that check protects first.
PGconn *PQconnectdbParams(const char *const *keywords, const char *const *values, int expand_dbname)
{
    static const auto call = resolve<decltype(&PQconnectdbParams)>("PQconnectdbParams");
    return call(keywords, values, expand_dbname);
}

int PQconnectionNeedsPassword(const PGconn *conn)
{
    static const auto call
        = resolve<decltype(&PQconnectionNeedsPassword)>("PQconnectionNeedsPassword");
    return call(conn);
}

int PQconsumeInput(PGconn *conn)
{
    static const auto call = resolve<decltype(&PQconsumeInput)>("PQconsumeInput");
    return call(conn);
}

PGresult *PQdescribePrepared(PGconn *conn, const char *stmt)
{
    static const auto call = resolve<decltype(&PQdescribePrepared)>("PQdescribePrepared");
    return call(conn, stmt);
}

// The text belongs to the connection: it has to be copied before the connection is closed or used
// for another call.
char *PQerrorMessage(const PGconn *conn)
{
    static const auto call = resolve<decltype(&PQerrorMessage)>("PQerrorMessage");
    return call(conn);
}

PGresult *PQexec(PGconn *conn, const char *query)
{
    static const auto call = resolve<decltype(&PQexec)>("PQexec");
    return call(conn, query);
}

// The arrays are passed on as they are, without a copy, so the caller's buffers must live until
// the call returns.
PGresult *PQexecParams(PGconn *conn, const char *command, int nParams, const Oid *paramTypes,
                       const char *const *paramValues, const int *paramLengths,
                       const int *paramFormats, int resultFormat)
{
    static const auto call = resolve<decltype(&PQexecParams)>("PQexecParams");
    return call(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                resultFormat);
}

void PQfinish(PGconn *conn)
{
    static const auto call = resolve<decltype(&PQfinish)>("PQfinish");
    call(conn);
}

int PQfmod(const PGresult *res, int field_num)
{
    static const auto call = resolve<decltype(&PQfmod)>("PQfmod");
    return call(res, field_num);
}

char *PQfname(const PGresult *res, int field_num)
{
    static const auto call = resolve<decltype(&PQfname)>("PQfname");
    return call(res, field_num);
}

// For memory libpq handed out itself, such as the buffer from PQunescapeBytea; results go to
// PQclear instead.
void PQfreemem(void *ptr)
{
    static const auto call = resolve<decltype(&PQfreemem)>("PQfreemem");
    call(ptr);
}

Oid PQftable(const PGresult *res, int field_num)
{
    static const auto call = resolve<decltype(&PQftable)>("PQftable");
    return call(res, field_num);
}

int PQftablecol(const PGresult *res, int field_num)
{
    static const auto call = resolve<decltype(&PQftablecol)>("PQftablecol");
    return call(res, field_num);
}

Oid PQftype(const PGresult *res, int field_num)
{
    static const auto call = resolve<decltype(&PQftype)>("PQftype");
    return call(res, field_num);
}

PGcancel *PQgetCancel(PGconn *conn)
{
    static const auto call = resolve<decltype(&PQgetCancel)>("PQgetCancel");
    return call(conn);
}

PGresult *PQgetResult(PGconn *conn)
{
    static const auto call = resolve<decltype(&PQgetResult)>("PQgetResult");
    return call(conn);
}

// The only way to tell NULL from an empty text, as PQgetvalue returns an empty string for both.
int PQgetisnull(const PGresult *res, int tup_num, int field_num)
{
    static const auto call = resolve<decltype(&PQgetisnull)>("PQgetisnull");
    return call(res, tup_num, field_num);
}

int PQgetlength(const PGresult *res, int tup_num, int field_num)
{
    static const auto call = resolve<decltype(&PQgetlength)>("PQgetlength");
    return call(res, tup_num, field_num);
}

char *PQgetvalue(const PGresult *res, int tup_num, int field_num)
{
    static const auto call = resolve<decltype(&PQgetvalue)>("PQgetvalue");
    return call(res, tup_num, field_num);
}

int PQisBusy(PGconn *conn)
{
    static const auto call = resolve<decltype(&PQisBusy)>("PQisBusy");
    return call(conn);
}

// With an error status the new result takes over the connection's current error text, which is how
// readRows() reports a failure that brought no result of its own.
PGresult *PQmakeEmptyPGresult(PGconn *conn, ExecStatusType status)
{
    static const auto call = resolve<decltype(&PQmakeEmptyPGresult)>("PQmakeEmptyPGresult");
    return call(conn, status);
}

int PQnfields(const PGresult *res)
{
    static const auto call = resolve<decltype(&PQnfields)>("PQnfields");
    return call(res);
}

int PQnparams(const PGresult *res)
{
    static const auto call = resolve<decltype(&PQnparams)>("PQnparams");
    return call(res);
}

int PQntuples(const PGresult *res)
{
    static const auto call = resolve<decltype(&PQntuples)>("PQntuples");
    return call(res);
}

PGresult *PQprepare(PGconn *conn, const char *stmtName, const char *query, int nParams,
                    const Oid *paramTypes)
{
    static const auto call = resolve<decltype(&PQprepare)>("PQprepare");
    return call(conn, stmtName, query, nParams, paramTypes);
}

// Gives null when the report lacks the field, so sqlState() and errorField() check before they
// convert.
char *PQresultErrorField(const PGresult *res, int fieldcode)
{
    static const auto call = resolve<decltype(&PQresultErrorField)>("PQresultErrorField");
    return call(res, fieldcode);
}

ExecStatusType PQresultStatus(const PGresult *res)
{
    static const auto call = resolve<decltype(&PQresultStatus)>("PQresultStatus");
    return call(res);
}

int PQsendQueryParams(PGconn *conn, const char *command, int nParams, const Oid *paramTypes,
                      const char *const *paramValues, const int *paramLengths,
                      const int *paramFormats, int resultFormat)
{
    static const auto call = resolve<decltype(&PQsendQueryParams)>("PQsendQueryParams");
    return call(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                resultFormat);
}

int PQsendQueryPrepared(PGconn *conn, const char *stmtName, int nParams,
                        const char *const *paramValues, const int *paramLengths,
                        const int *paramFormats, int resultFormat)
{
    static const auto call = resolve<decltype(&PQsendQueryPrepared)>("PQsendQueryPrepared");
    return call(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

PQnoticeProcessor PQsetNoticeProcessor(PGconn *conn, PQnoticeProcessor proc, void *arg)
{
    static const auto call = resolve<decltype(&PQsetNoticeProcessor)>("PQsetNoticeProcessor");
    return call(conn, proc, arg);
}

// Works only between sending a statement and the first PQgetResult for it.
int PQsetSingleRowMode(PGconn *conn)
{
    static const auto call = resolve<decltype(&PQsetSingleRowMode)>("PQsetSingleRowMode");
    return call(conn);
}

int PQsocket(const PGconn *conn)
{
    static const auto call = resolve<decltype(&PQsocket)>("PQsocket");
    return call(conn);
}

ConnStatusType PQstatus(const PGconn *conn)
{
    static const auto call = resolve<decltype(&PQstatus)>("PQstatus");
    return call(conn);
}

unsigned char *PQunescapeBytea(const unsigned char *strtext, size_t *retbuflen)
{
    static const auto call = resolve<decltype(&PQunescapeBytea)>("PQunescapeBytea");
    return call(strtext, retbuflen);
}

char *PQuser(const PGconn *conn)
{
    static const auto call = resolve<decltype(&PQuser)>("PQuser");
    return call(conn);
}

} // extern "C"
