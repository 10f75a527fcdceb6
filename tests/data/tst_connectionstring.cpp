// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/connectionstring.h"
#include "data/groupdatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Taking connection strings apart and checking what they ask for.
class TestConnectionString final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the _data slot of the same name: the _data slot fills a table, and
    // the test then runs once for each row. A slot without such a partner runs once.
    void parse_data();
    void parse();
    void malformed_data();
    void malformed();
    void lastAttributeCounts();
    void resolve_data();
    void resolve();
    void dataSourceFollowsCurrentDirectory();
    void passwordNeverInMessages_data();
    void passwordNeverInMessages();
    void defaultsResolveToTheSameFile();
    void serverStrings_data();
    void serverStrings();
};

using Pairs = QList<std::pair<QString, QString>>;

// A row gives a text and the attributes expected from it, in the order they stand in the text. The
// comparison in parse() is of whole lists, so an attribute that is lost, added or moved fails the
// row.
void TestConnectionString::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Pairs>("attributes");

    QTest::newRow("shared default") << defaultConnectionString(ConnectionSetting::Shared)
                                    << Pairs{{u"Provider"_s, u"Microsoft.Jet.OLEDB.4.0"_s},
                                             {u"Data Source"_s, u"305.mdb"_s},
                                             {u"Persist Security Info"_s, u"False"_s}};
    // The empty Password is expected as an attribute with an empty value, in its place between
    // Provider and Data Source, and is not skipped.
    QTest::newRow("table 4 default") << defaultConnectionString(ConnectionSetting::Table4)
                                     << Pairs{{u"Provider"_s, u"Microsoft.Jet.OLEDB.4.0"_s},
                                              {u"Password"_s, QString()},
                                              {u"Data Source"_s, u"305.mdb"_s},
                                              {u"Persist Security Info"_s, u"True"_s}};
    QTest::newRow("empty") << QString() << Pairs{};
    // Blank pieces between semicolons give neither an attribute nor an error. A piece with text
    // but no equals sign is a different case, and malformed_data expects it to fail.
    QTest::newRow("only separators") << u" ; ;; "_s << Pairs{};
    // Blanks are trimmed around names and values, but those inside a value stay: "a b.mdb" keeps
    // its own.
    QTest::newRow("blanks around")
        << u"  Provider = x ;  Data Source =  a b.mdb  ;"_s
        << Pairs{{u"Provider"_s, u"x"_s}, {u"Data Source"_s, u"a b.mdb"_s}};
    // Quotes hide the semicolon from the splitting and are not part of the value.
    QTest::newRow("double quoted with ;")
        << u"Data Source=\"a;b.mdb\";X=1"_s
        << Pairs{{u"Data Source"_s, u"a;b.mdb"_s}, {u"X"_s, u"1"_s}};
    // Inside quotes, the same quote written twice stands for one, so it does not close the value.
    // The next row checks this for double quotes.
    QTest::newRow("single quoted, doubled quote")
        << u"Password='it''s'"_s << Pairs{{u"Password"_s, u"it's"_s}};
    QTest::newRow("doubled double quote") << u"P=\"a\"\"b\""_s << Pairs{{u"P"_s, u"a\"b"_s}};
    QTest::newRow("empty value") << u"User ID=;X=2"_s
                                 << Pairs{{u"User ID"_s, QString()}, {u"X"_s, u"2"_s}};
    // Only the first equals sign divides name from value, so the rest, "b=c", is the value.
    QTest::newRow("equals in value") << u"A=b=c"_s << Pairs{{u"A"_s, u"b=c"_s}};
    QTest::newRow("Cyrillic path")
        << u"Data Source=Группа 305.mdb"_s << Pairs{{u"Data Source"_s, u"Группа 305.mdb"_s}};
}

void TestConnectionString::parse()
{
    QFETCH(QString, text);
    QFETCH(Pairs, attributes);

    const Result<ConnectionString> parsed = ConnectionString::parse(text);
    // The message argument may be evaluated even when the check passes, so the error text is asked
    // for only when there is an error.
    QVERIFY2(parsed.ok(), qPrintable(parsed.ok() ? QString() : parsed.errorMessage()));
    // The attributes are copied into plain pairs so that one comparison covers their number,
    // order, names and values.
    Pairs got;
    for (const ConnectionString::Attribute &attribute : parsed->attributes())
        got.append({attribute.name, attribute.value});
    QCOMPARE(got, attributes);
}

// Positions count characters from 1 and point at the place where the text stops making sense, not
// at the start of the whole string.
void TestConnectionString::malformed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");

    QTest::newRow("no equals") << u"Provider"_s << 1;
    // "A=1;" takes positions 1 to 4, so the piece without an equals sign begins at 5.
    QTest::newRow("no equals after good one") << u"A=1;Broken;B=2"_s << 5;
    QTest::newRow("no name") << u"=x"_s << 1;
    // The position is that of the opening quote: eight letters of "Password", the equals sign,
    // then the quote at 10.
    QTest::newRow("unclosed quote") << u"Password=\"secret"_s << 10;
    // The quotes stand at 10 and 12, so the first character that may not follow a closed value is
    // "b" at 13.
    QTest::newRow("text after quote") << u"Password=\"a\"b;"_s << 13;
}

void TestConnectionString::malformed()
{
    QFETCH(QString, text);
    QFETCH(int, position);

    const Result<ConnectionString> parsed = ConnectionString::parse(text);
    QVERIFY(!parsed.ok());
    // The closing bracket is part of the searched text, so an expected 1 is not satisfied by a
    // message that says 10 or 13.
    QVERIFY2(parsed.errorMessage().contains(u"(позиция %1)"_s.arg(position)),
             qPrintable(parsed.errorMessage()));
}

// Names are matched in any letter case, so the two spellings are one attribute given twice, and
// the later value, b.mdb, is the one returned.
void TestConnectionString::lastAttributeCounts()
{
    const Result<ConnectionString> parsed
        = ConnectionString::parse(u"data source=a.mdb;DATA SOURCE=b.mdb"_s);
    QVERIFY(parsed.ok());
    QVERIFY(parsed->contains(u"Data Source"_s));
    QCOMPARE(parsed->value(u"Data Source"_s), std::optional<QString>(u"b.mdb"_s));
    QVERIFY(!parsed->contains(u"Provider"_s));
}

// A row with an empty fileName must fail, and only then is messagePart looked at. It holds the
// words that tell the user which attribute is at fault.
void TestConnectionString::resolve_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileName"); // empty when it must fail
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("default") << defaultConnectionString(ConnectionSetting::Shared) << u"305.mdb"_s
                             << QString();
    QTest::newRow("provider in other case")
        << u"provider=microsoft.jet.oledb.4.0;data source=x.mdb"_s << u"x.mdb"_s << QString();
    QTest::newRow("other provider") << u"Provider=SQLOLEDB;Data Source=x.mdb"_s << QString()
                                    << u"(Provider), не поддерживается"_s;
    // Another OLEDB provider from the same maker is refused too: only letter case may differ from
    // the supported name.
    QTest::newRow("ACE provider") << u"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=x.mdb"_s
                                  << QString() << u"не поддерживается"_s;
    QTest::newRow("no provider") << u"Data Source=x.mdb"_s << QString() << u"(Provider)"_s;
    QTest::newRow("no data source")
        << u"Provider=Microsoft.Jet.OLEDB.4.0"_s << QString() << u"(Data Source)"_s;
    // A Data Source that is present but empty gets the same treatment as one left out.
    QTest::newRow("empty data source")
        << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_s << QString() << u"(Data Source)"_s;
    // A syntax error found while parsing also comes out of the resolving function as a failed
    // result.
    QTest::newRow("malformed") << u"Provider"_s << QString() << u"записана неверно"_s;
}

void TestConnectionString::resolve()
{
    QFETCH(QString, text);
    QFETCH(QString, fileName);
    QFETCH(QString, messagePart);

    const Result<ConnectionTarget> target = resolveConnectionString(text);
    if (fileName.isEmpty()) {
        QVERIFY(!target.ok());
        QVERIFY2(target.errorMessage().contains(messagePart), qPrintable(target.errorMessage()));
    } else {
        QVERIFY2(target.ok(), qPrintable(target.ok() ? QString() : target.errorMessage()));
        // The file need not exist: resolving only makes the name absolute against the current
        // directory.
        QCOMPARE(target->filePath, QDir::current().absoluteFilePath(fileName));
    }
}

// The current directory belongs to the whole process, so this test has to put it back for the
// others.
void TestConnectionString::dataSourceFollowsCurrentDirectory()
{
    QTemporaryDir first;
    QTemporaryDir second;
    const QString before = QDir::currentPath();
    const QString text = defaultConnectionString(ConnectionSetting::Shared);

    QVERIFY(QDir::setCurrent(first.path()));
    const Result<ConnectionTarget> inFirst = resolveConnectionString(text);
    QVERIFY(QDir::setCurrent(second.path()));
    const Result<ConnectionTarget> inSecond = resolveConnectionString(text);
    // The folder "sub" is never made here, so the ".." has to be worked out on the text of the
    // path and not by looking at the disk.
    const Result<ConnectionTarget> relative
        = resolveConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=sub/../a.mdb"_s);
    // Qt takes a path that begins with ":/" for an absolute resource path, so simply asking it for
    // an absolute path would not put the current folder in front.
    const Result<ConnectionTarget> colon
        = resolveConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=:/305.mdb"_s);
    // Restored before the results are checked, because a failing QVERIFY returns at once and would
    // leave the process in a temporary folder that is then deleted.
    QVERIFY(QDir::setCurrent(before));

    QVERIFY(inFirst.ok() && inSecond.ok() && relative.ok() && colon.ok());
    // Not a resource of the program: a folder ":" in the current one.
    QCOMPARE(colon->filePath, second.path() + u"/:/305.mdb"_s);
    QCOMPARE(inFirst->filePath, QDir(first.path()).filePath(u"305.mdb"_s));
    QCOMPARE(inSecond->filePath, QDir(second.path()).filePath(u"305.mdb"_s));
    QCOMPARE(relative->filePath, QDir(second.path()).filePath(u"a.mdb"_s));
}

// The rows fail for different reasons, with the password in the text each time, so that the
// different error messages are covered.
void TestConnectionString::passwordNeverInMessages_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("unclosed quote") << u"Provider=Microsoft.Jet.OLEDB.4.0;Password=\"Sekret42"_s;
    QTest::newRow("text after quote") << u"Password=\"Sekret42\"x;Data Source=a.mdb"_s;
    QTest::newRow("other provider") << u"Provider=SQLOLEDB;Password=Sekret42;Data Source=a"_s;
    QTest::newRow("no data source") << u"Provider=Microsoft.Jet.OLEDB.4.0;Password=Sekret42"_s;
    // Here the password is also the broken piece itself, so the message cannot quote the piece it
    // complains about.
    QTest::newRow("broken after password") << u"Password=Sekret42;Sekret42"_s;
    // The quoted Provider value runs up to the second quote and swallows the password. A message
    // that quoted the unsupported provider in full would show it.
    QTest::newRow("quote runs into the password")
        << u"Provider=\"SQLOLEDB;Password=Sekret42;\";Data Source=a.mdb"_s;
}

void TestConnectionString::passwordNeverInMessages()
{
    QFETCH(QString, text);

    const Result<ConnectionTarget> target = resolveConnectionString(text);
    // The failure is checked first, as there is no message to search in a successful result.
    QVERIFY(!target.ok());
    QVERIFY2(!target.errorMessage().contains(u"Sekret42"_s), qPrintable(target.errorMessage()));
}

void TestConnectionString::defaultsResolveToTheSameFile()
{
    const Result<ConnectionTarget> shared
        = resolveConnectionString(defaultConnectionString(ConnectionSetting::Shared));
    const Result<ConnectionTarget> table4
        = resolveConnectionString(defaultConnectionString(ConnectionSetting::Table4));
    QVERIFY(shared.ok() && table4.ok());
    QCOMPARE(table4->filePath, shared->filePath);
    // These look at the raw text. They pin the spelling without blanks, which the trimmed pairs in
    // parse_data would not show.
    QVERIFY(defaultConnectionString(ConnectionSetting::Table4)
                .startsWith(u"Provider=Microsoft.Jet.OLEDB.4.0;Password="_s));
    QVERIFY(defaultConnectionString(ConnectionSetting::Table4)
                .endsWith(u"Persist Security Info=True"_s));
}

using Keywords = QList<std::pair<QByteArray, QByteArray>>;

// The keywords are the names and UTF-8 values meant for libpq, in order. The password column says
// whether a password that is not empty was given.
void TestConnectionString::serverStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<Keywords>("keywords");
    QTest::addColumn<bool>("password");

    QTest::newRow("all ADO names")
        << u"Provider=PostgreSQL;Data Source=db.college.local;Port=5433;Initial Catalog=группа305;"
           u"User ID=куратор;Password=\"se;cret\""_s
        << true
        << Keywords{{"host", "db.college.local"},
                    {"port", "5433"},
                    {"dbname", "группа305"},
                    {"user", "куратор"},
                    {"password", "se;cret"}}
        << true;
    QTest::newRow("names in any letter case, a socket folder")
        << u"provider=postgresql; data source = /run/postgresql ; initial catalog=g305"_s << true
        << Keywords{{"host", "/run/postgresql"}, {"dbname", "g305"}} << false;
    // Left out, libpq takes ~/.pgpass and the PG* variables: nothing is passed for them.
    QTest::newRow("provider alone") << u"Provider=PostgreSQL"_s << true << Keywords{} << false;
    // Names come out in lower case, as SSLRootCert becomes sslrootcert. Persist Security Info and
    // options have no entry in the expected list, so they do not reach libpq.
    QTest::newRow("SSL passed through, ADO's extras dropped")
        << u"Provider=PostgreSQL;Data Source=h;sslmode=verify-full;SSLRootCert=/etc/ca.pem;"
           u"sslcert=/home/u/c.pem;sslkey=/home/u/k.pem;sslcrl=/etc/crl.pem;"
           u"Persist Security Info=False;options=-c search_path=evil"_s
        << true
        << Keywords{{"host", "h"},
                    {"sslmode", "verify-full"},
                    {"sslrootcert", "/etc/ca.pem"},
                    {"sslcert", "/home/u/c.pem"},
                    {"sslkey", "/home/u/k.pem"},
                    {"sslcrl", "/etc/crl.pem"}}
        << false;
    // The keyword is still passed with its empty value; only hasPassword treats it as missing.
    QTest::newRow("an empty password is none")
        << u"Provider=PostgreSQL;Password=\"\""_s << true << Keywords{{"password", ""}} << false;
    QTest::newRow("the file's provider")
        << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=305.mdb"_s << false << Keywords{}
        << false;
}

void TestConnectionString::serverStrings()
{
    QFETCH(QString, text);
    QFETCH(bool, server);
    QFETCH(Keywords, keywords);
    QFETCH(bool, password);
    QCOMPARE(namesServer(text), server);
    // For a file's connection string the check ends here, so the keywords and password columns of
    // such a row are only filler.
    if (!server)
        return;
    const Result<ServerTarget> target = resolveServerConnectionString(text);
    QVERIFY(target);
    QCOMPARE(target->parameters, keywords);
    QCOMPARE(target->hasPassword, password);
}

// Makes a main() with a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestConnectionString)
#include "tst_connectionstring.moc"
