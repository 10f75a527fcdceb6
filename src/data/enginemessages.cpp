// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/enginemessages.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// "305.Код" names table and field; only the field means anything to the user.
QString fieldOf(const QString &qualified)
{
    const qsizetype dot = qualified.indexOf(u'.');
    // A name without a dot comes back whole; otherwise only the part up to the first dot is cut.
    return dot < 0 ? qualified : qualified.mid(dot + 1);
}

// Turns the engine's comma-separated list into quoted field names: "305.Имя, 305.Форма" becomes
// «Имя», «Форма». A single name passes through the same way, without a comma.
QString quotedFields(const QString &list)
{
    QStringList names;
    for (const QString &part : list.split(u", "_s))
        names.append(u"«%1»"_s.arg(fieldOf(part.trimmed())));
    return names.join(u", "_s);
}

// A constraint over several fields forbids only the combination, so it needs other words than one
// over a single field. The comma and space between names in the capture tell the two apart.
QString uniqueFailed(const QRegularExpressionMatch &match)
{
    const QString fields = match.captured(1);
    if (fields.contains(u", "_s)) {
        return u"Запись не сохранена: в полях %1 уже есть такое сочетание значений, а оно не "
               u"должно повторяться."_s.arg(quotedFields(fields));
    }
    return u"Запись не сохранена: в поле %1 уже есть такое значение, а значения в нём не должны "
           u"повторяться."_s.arg(quotedFields(fields));
}

// One known engine message and its Russian wording. Each row needs either text or make: where make
// is null, text is read without a check.
struct Row
{
    // A regular expression without anchors; russianEngineMessage() adds them, so a pattern has to
    // cover the message from end to end, and alternatives may stand at its top level.
    const char16_t *pattern; // the whole engine message
    // Fills %1, %2 … with the captures, unless make says the text itself.
    const char16_t *text;
    // For rows whose captures need work before they are shown, such as cutting the table off a
    // field name. It wins over text when set.
    QString (*make)(const QRegularExpressionMatch &) = nullptr;
};

// clang-format off
const Row table[] = {
    {uR"re(no such column: (.+))re",
     u"Поле «%1» не найдено. Проверьте имена полей в SELECT и WHERE; текст берите в кавычки: Пол = 'ж'."},
    {uR"re(no such table: (?:main\.)?(.+))re",
     u"Таблица «%1» не найдена в базе данных. Проверьте имя в поле FROM."},
    {uR"re(near "(.*)": syntax error)re",
     u"Синтаксическая ошибка в запросе рядом с «%1». Проверьте запятые, кавычки и скобки."},
    {uR"re(incomplete input)re",
     u"Запрос не закончен: в конце чего-то не хватает."},
    {uR"re(unrecognized token: "(.*)")re",
     u"В запросе непонятный знак рядом с «%1»: проверьте, закрыты ли кавычки и скобки."},
    {uR"re(no such function: (.+))re",
     u"Функция «%1» не найдена. Проверьте её имя."},
    {uR"re(wrong number of arguments to function (.+)\(\))re",
     u"Функции «%1» передано не столько значений, сколько она принимает."},
    {uR"re(ambiguous column name: (.+))re",
     u"Поле «%1» есть в нескольких таблицах запроса: укажите перед ним таблицу, например «таблица.%1»."},
    {uR"re(misuse of aggregate(?: function)?: (.+)\(\))re",
     u"Итоговая функция «%1» стоит там, где она не может работать: условие на итог пишут не в WHERE, а в HAVING после GROUP BY."},
    {uR"re(aggregate functions are not allowed in the GROUP BY clause)re",
     u"В GROUP BY не может стоять итоговая функция."},
    {uR"re(HAVING clause on a non-aggregate query)re",
     u"HAVING стоит в запросе без группировки: добавьте GROUP BY или перенесите условие в WHERE."},
    {uR"re(a GROUP BY clause is required before HAVING)re",
     u"HAVING стоит в запросе без группировки: добавьте GROUP BY или перенесите условие в WHERE."},
    {uR"re(SELECTs to the left and right of (.+) do not have the same number of result columns)re",
     u"Запросы слева и справа от %1 выбирают разное число полей, а оно должно совпадать."},
    {uR"re(sub-select returns (\d+) columns - expected (\d+))re",
     u"Вложенный запрос выбирает полей: %1, а здесь нужно полей: %2."},
    {uR"re(row value misused)re",
     u"Список значений в скобках стоит там, где нужно одно значение."},
    {uR"re((\d+)(?:st|nd|rd|th) ORDER BY term out of range - should be between 1 and (\d+))re",
     u"В ORDER BY указан номер поля %1, а в результате полей только %2."},
    {uR"re((\d+)(?:st|nd|rd|th) GROUP BY term out of range - should be between 1 and (\d+))re",
     u"В GROUP BY указан номер поля %1, а в результате полей только %2."},
    {uR"re(no such collation sequence: (.+))re",
     u"Способ сравнения текстов «%1» не найден."},
    {uR"re(no tables specified)re",
     u"В запросе не указана таблица: заполните поле FROM."},
    {uR"re(too many terms in compound SELECT)re",
     u"Запрос объединяет слишком много запросов."},
    {uR"re(parser stack overflow|Expression tree is too large.*)re",
     u"Запрос слишком сложный: в нём слишком много вложенных скобок или условий."},
    {uR"re(string or blob too big)re",
     u"Значение слишком длинное для базы данных."},
    {uR"re(integer overflow)re",
     u"Число вышло за пределы, которые может хранить база данных."},
    {uR"re(malformed JSON)re",
     u"Текст, переданный функции JSON, — не правильный JSON."},
    {uR"re(NOT NULL constraint failed: (.+))re", nullptr,
     [](const QRegularExpressionMatch &m) {
         // A capture of "305.Фамилия" is shown as «Фамилия».
         return u"Запись не сохранена: поле «%1» нужно заполнить."_s.arg(fieldOf(m.captured(1)));
     }},
    {uR"re(UNIQUE constraint failed: (.+))re", nullptr, uniqueFailed},
    {uR"re(PRIMARY KEY must be unique)re", u"Запись не сохранена: такой ключ записи уже есть, а ключи не должны повторяться."},
    {uR"re(CHECK constraint failed: (.+))re",
     u"Запись не сохранена: значение не проходит проверку «%1», заданную для таблицы."},
    {uR"re(FOREIGN KEY constraint failed)re",
     u"Запись не сохранена: она ссылается на запись другой таблицы, которой нет, или на неё саму ссылаются другие записи."},
    {uR"re(datatype mismatch)re",
     u"Запись не сохранена: значение не подходит к типу поля."},
    {uR"re(database is locked|database table is locked.*)re",
     u"Файл базы данных занят другой программой. Дождитесь, пока она закончит, и повторите попытку."},
    {uR"re(attempt to write a readonly database)re",
     u"Файл базы данных доступен только для чтения: изменения в нём не сохраняются."},
    {uR"re(database disk image is malformed|file is not a database)re",
     u"Файл базы данных повреждён."},
    {uR"re(database or disk is full)re",
     u"На диске, где лежит файл базы данных, не осталось места."},
    {uR"re(out of memory)re",
     u"Программе не хватило памяти. Закройте другие программы и повторите попытку."},
};
// clang-format on

bool isRussian(const QString &message)
{
    // One lower-case Cyrillic letter is enough to decide. Text with only Latin letters, digits or
    // Cyrillic capitals does not count as Russian.
    for (const QChar c : message) {
        if (c.script() == QChar::Script_Cyrillic && c.isLetter() && c.isLower())
            return true;
    }
    return false;
}

} // namespace

// Works in three steps: a message already in Russian is returned untouched, a known one is worded
// from the table, and any other gets a general sentence chosen by the task. The last two end with
// the engine's own text.
QString russianEngineMessage(const QString &engineMessage, EngineTask task)
{
    // A field or table named in Cyrillic is no sign of a Russian sentence: the engine puts names
    // after a colon or in quotes. Words in Cyrillic before them come from our own functions.
    const qsizetype nameStart = engineMessage.indexOf(QRegularExpression(u"[:\"«]"_s));
    // For "no such column: Фамилия" only "no such column" is examined, so the message goes on to
    // be translated. Without the cut, the Cyrillic field name would make it pass as Russian.
    if (isRussian(engineMessage.left(nameStart < 0 ? engineMessage.size() : nameStart)))
        return engineMessage;

    // Put together apart from the translation and added last, so neither the change of prefix nor
    // the filling of placeholders can alter the engine's words.
    const QString kept = u" (SQLite: %1)"_s.arg(engineMessage);
    // A delete that meets a constraint is told as a delete, not as a save.
    const auto forTask = [task](QString text) {
        static const QString saved = u"Запись не сохранена: "_s;
        // The table words constraint failures as saves. A delete stopped by "FOREIGN KEY
        // constraint failed" therefore has its opening changed to «Запись не удалена: », with the
        // rest kept. This depends on table texts beginning with exactly this prefix, colon and
        // space included; others pass unchanged.
        if (task == EngineTask::Deleting && text.startsWith(saved))
            text.replace(0, saved.size(), u"Запись не удалена: "_s);
        return text;
    };
    // The first matching row wins, so a more general pattern has to stand below a narrower one
    // that it would also match.
    for (const Row &row : table) {
        static_assert(sizeof(char16_t) == sizeof(QChar));
        // The group makes the anchors hold for every alternative. Without it, in "database is
        // locked|database table is locked.*" the ^ would bind only the first half and the $ only
        // the second.
        const QRegularExpression pattern(u"^(?:"_s + QString::fromUtf16(row.pattern) + u")$"_s);
        const QRegularExpressionMatch match = pattern.match(engineMessage);
        if (!match.hasMatch())
            continue;
        if (row.make)
            return forTask(row.make(match)) + kept;
        QString text = QString::fromUtf16(row.text);
        // Placeholders are numbered like the captures, and each occurrence is replaced, so a text
        // may use %1 twice. For "3rd ORDER BY term out of range - should be between 1 and 2", %1
        // becomes 3 and %2 becomes 2. A pattern without captures skips the loop.
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            text.replace(u"%"_s + QString::number(i), match.captured(i));
        return forTask(text) + kept;
    }
    // Reached when no pattern fits. The user still learns which action failed, and the engine's
    // text at the end is the only detail of the cause.
    QString what;
    switch (task) {
    case EngineTask::Reading:
        what = u"Запрос не выполнен"_s;
        break;
    case EngineTask::Writing:
        what = u"Изменение не сохранено"_s;
        break;
    case EngineTask::Deleting:
        what = u"Запись не удалена"_s;
        break;
    }
    return what + u": SQLite, на котором работает база данных, сообщила об ошибке."_s + kept;
}
