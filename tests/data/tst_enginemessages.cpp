// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/enginemessages.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The engine's English said in Russian, in the user's terms, with the engine's text kept after.
class TestEngineMessages final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Slots ending in _data fill the table of rows for the slot of the same name without that
    // ending.
    void translated_data();
    void translated();
    void unknownMessageKeepsTheEnginesText_data();
    void unknownMessageKeepsTheEnginesText();
    void deleteIsToldAsADelete();
    void russianMessagePassesUnchanged_data();
    void russianMessagePassesUnchanged();
};

// The second column holds just the Russian part; translated() adds the engine's text to it, so
// that the tail is written in one place.
void TestEngineMessages::translated_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("russian");

    // clang-format off
    QTest::newRow("no such column") << u"no such column: ж"_s
        << u"Поле «ж» не найдено. Проверьте имена полей в SELECT и WHERE; текст берите в кавычки: Пол = 'ж'."_s;
    // A field keeps the table or alias before it, unlike the table name below, which loses its
    // "main." prefix.
    QTest::newRow("no such qualified column") << u"no such column: t.Имя"_s
        << u"Поле «t.Имя» не найдено. Проверьте имена полей в SELECT и WHERE; текст берите в кавычки: Пол = 'ж'."_s;
    QTest::newRow("no such table") << u"no such table: 306"_s
        << u"Таблица «306» не найдена в базе данных. Проверьте имя в поле FROM."_s;
    QTest::newRow("no such table in main") << u"no such table: main.306"_s
        << u"Таблица «306» не найдена в базе данных. Проверьте имя в поле FROM."_s;
    // The engine's double quotes around the word give way to Russian ones.
    QTest::newRow("syntax error") << u"near \"FROM\": syntax error"_s
        << u"Синтаксическая ошибка в запросе рядом с «FROM». Проверьте запятые, кавычки и скобки."_s;
    QTest::newRow("incomplete input") << u"incomplete input"_s
        << u"Запрос не закончен: в конце чего-то не хватает."_s;
    // Here the word itself begins with a quote: just the outer double quotes go, and the
    // apostrophe stays in the message.
    QTest::newRow("unrecognized token") << u"unrecognized token: \"'abc\""_s
        << u"В запросе непонятный знак рядом с «'abc»: проверьте, закрыты ли кавычки и скобки."_s;
    QTest::newRow("no such function") << u"no such function: nofunc"_s
        << u"Функция «nofunc» не найдена. Проверьте её имя."_s;
    // The empty brackets after the function's name are dropped, here and for the aggregate below.
    QTest::newRow("wrong number of arguments") << u"wrong number of arguments to function substr()"_s
        << u"Функции «substr» передано не столько значений, сколько она принимает."_s;
    QTest::newRow("ambiguous column") << u"ambiguous column name: Имя"_s
        << u"Поле «Имя» есть в нескольких таблицах запроса: укажите перед ним таблицу, например «таблица.Имя»."_s;
    QTest::newRow("misuse of aggregate") << u"misuse of aggregate: sum()"_s
        << u"Итоговая функция «sum» стоит там, где она не может работать: условие на итог пишут не в WHERE, а в HAVING после GROUP BY."_s;
    // The operator may be more than one word and has to come through whole.
    QTest::newRow("compound column counts") << u"SELECTs to the left and right of UNION ALL do not have the same number of result columns"_s
        << u"Запросы слева и справа от UNION ALL выбирают разное число полей, а оно должно совпадать."_s;
    QTest::newRow("sub-select columns") << u"sub-select returns 2 columns - expected 1"_s
        << u"Вложенный запрос выбирает полей: 2, а здесь нужно полей: 1."_s;
    // The ending of "3rd" is cut off to leave the number, and of the range just the upper bound,
    // 2, is told.
    QTest::newRow("order by out of range") << u"3rd ORDER BY term out of range - should be between 1 and 2"_s
        << u"В ORDER BY указан номер поля 3, а в результате полей только 2."_s;
    QTest::newRow("having without group") << u"HAVING clause on a non-aggregate query"_s
        << u"HAVING стоит в запросе без группировки: добавьте GROUP BY или перенесите условие в WHERE."_s;
    // The engine names the field with its table, 305.Староста; the message names the field alone.
    QTest::newRow("not null") << u"NOT NULL constraint failed: 305.Староста"_s
        << u"Запись не сохранена: поле «Староста» нужно заполнить."_s;
    QTest::newRow("unique") << u"UNIQUE constraint failed: 305.Код"_s
        << u"Запись не сохранена: в поле «Код» уже есть такое значение, а значения в нём не должны повторяться."_s;
    // With several fields the table is taken off each, each gets its own quotes, and the wording
    // turns to a combination of values, since one field alone may well repeat.
    QTest::newRow("unique over two fields") << u"UNIQUE constraint failed: 305.Фамилия, 305.Имя"_s
        << u"Запись не сохранена: в полях «Фамилия», «Имя» уже есть такое сочетание значений, а оно не должно повторяться."_s;
    // The condition contains spaces and a comparison sign and must be carried over to its end.
    QTest::newRow("check") << u"CHECK constraint failed: Год > 1900"_s
        << u"Запись не сохранена: значение не проходит проверку «Год > 1900», заданную для таблицы."_s;
    // SQLite gives this same text for a missing parent and for a record still referred to, so the
    // message has to name both causes.
    QTest::newRow("foreign key") << u"FOREIGN KEY constraint failed"_s
        << u"Запись не сохранена: она ссылается на запись другой таблицы, которой нет, или на неё саму ссылаются другие записи."_s;
    QTest::newRow("datatype mismatch") << u"datatype mismatch"_s
        << u"Запись не сохранена: значение не подходит к типу поля."_s;
    // clang-format on
}

void TestEngineMessages::translated()
{
    QFETCH(QString, engine);
    QFETCH(QString, russian);
    // Compares the whole text, called without a task, so the default one must give these wordings.
    QCOMPARE(russianEngineMessage(engine), russian + u" (SQLite: "_s + engine + u')');
}

void TestEngineMessages::unknownMessageKeepsTheEnginesText_data()
{
    // The enum travels as an int, a type Qt Test can already store and print, and is cast back in
    // the test.
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("begins");
    QTest::newRow("reading") << int(EngineTask::Reading) << u"Запрос не выполнен: "_s;
    QTest::newRow("writing") << int(EngineTask::Writing) << u"Изменение не сохранено: "_s;
    QTest::newRow("deleting") << int(EngineTask::Deleting) << u"Запись не удалена: "_s;
}

void TestEngineMessages::unknownMessageKeepsTheEnginesText()
{
    QFETCH(int, task);
    QFETCH(QString, begins);
    // A text that no rule knows. Its beginning must follow the task and its end must hold the
    // engine's words; what stands between is left open.
    const QString engine = u"something new went wrong"_s;
    const QString message = russianEngineMessage(engine, EngineTask(task));
    QVERIFY2(message.startsWith(begins), qPrintable(message));
    QVERIFY2(message.endsWith(u" (SQLite: something new went wrong)"_s), qPrintable(message));
    // A message that only starts like a known one is not taken for it.
    QVERIFY(russianEngineMessage(u"incomplete input here"_s).startsWith(u"Запрос не выполнен"_s));
}

void TestEngineMessages::deleteIsToldAsADelete()
{
    // The same text as in the "foreign key" row above: the opening changes from not saved to not
    // deleted, while the reason stays word for word.
    const QString engine = u"FOREIGN KEY constraint failed"_s;
    QCOMPARE(russianEngineMessage(engine, EngineTask::Deleting),
             u"Запись не удалена: она ссылается на запись другой таблицы, которой нет, или на неё "
             u"саму ссылаются другие записи. (SQLite: FOREIGN KEY constraint failed)"_s);
    // Messages about the query itself do not change with the task.
    QCOMPARE(russianEngineMessage(u"incomplete input"_s, EngineTask::Deleting),
             russianEngineMessage(u"incomplete input"_s));
}

// These texts are in Russian already. Both contain Latin words, such as Null or LIKE, so a few
// Latin letters must not make a message count as the engine's English.
void TestEngineMessages::russianMessagePassesUnchanged_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("function") << u"Недопустимое использование Null в функции Mid"_s;
    QTest::newRow("with a quoted value") << u"Неверный шаблон в LIKE: «[а-»"_s;
}

void TestEngineMessages::russianMessagePassesUnchanged()
{
    QFETCH(QString, message);
    // Full equality also rules out an added SQLite tail.
    QCOMPARE(russianEngineMessage(message), message);
}

// No application object is created, as the tests just pass strings through a function.
QTEST_APPLESS_MAIN(TestEngineMessages)
#include "tst_enginemessages.moc"
