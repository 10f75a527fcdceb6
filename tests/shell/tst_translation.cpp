// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own texts come in Russian once the translation is installed, while the message
// boxes keep the button texts they name themselves.
#include "shell/messageboxes.h"
#include "shell/translation.h"
#include "support/boxanswerer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds the standard context menus of two kinds of editor and looks for a Cyrillic letter in each
// entry, then opens an error box and compares its button text. Both tests rely on initTestCase,
// which Qt Test runs first and which installs the translation on the application object. The
// helpers here turn a menu into its texts, separators left out, and judge one text.
QStringList actionTexts(QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

// One Cyrillic letter is enough, so a Russian entry that also names a Latin shortcut key passes;
// an empty text does not.
bool hasCyrillic(const QString &text)
{
    for (const QChar letter : text)
        if (letter.script() == QChar::Script_Cyrillic)
            return true;
    return false;
}

} // namespace

class TestTranslation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName(u"group305"_s);
        QVERIFY(installToolkitTranslation(*qApp));
    }

    void editingMenusAreRussian()
    {
        QLineEdit line;
        QPlainTextEdit memo;
        const std::unique_ptr<QMenu> lineMenu(line.createStandardContextMenu());
        const std::unique_ptr<QMenu> memoMenu(memo.createStandardContextMenu());
        for (QMenu *menu : {lineMenu.get(), memoMenu.get()}) {
            const QStringList texts = actionTexts(menu);
            // With an empty list the loop below would pass without having checked anything.
            QVERIFY(!texts.isEmpty());
            for (const QString &text : texts)
                QVERIFY2(hasCyrillic(text), qPrintable(text));
        }
    }

    void messageBoxesKeepTheirOwnButtonText()
    {
        // Created before the box opens, because its timer has to answer the box while the next
        // call waits.
        BoxAnswerer answerer;
        MessageBoxes::showDefaultError(u"Проверка"_s);
        QCOMPARE(answerer.buttons, QList<QStringList>{{u"OK"_s}});
    }
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
