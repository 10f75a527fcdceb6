// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"
#include "scenes.h"

#include <QFont>
#include <QLinearGradient>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace Scenes {

namespace {

// Paints a weekly timetable into an image: a title strip on a gradient ground, then one card per
// day in two columns of three. The day list is built first, and each entry's index decides where
// its card stands; the card painter then fills four fixed rows, matching a lesson to its time by
// position alone. The painter is shared throughout, so each step sets the pen, brush and font it
// needs instead of relying on what the last step left.
struct Lesson
{
    QString subject;
    QString room;
};

struct Day
{
    QString name;
    QList<Lesson> lessons;
};

// Built once, on the first call. It must hold at least four entries, since drawDay() reads indices
// 0 to 3 without checking the size.
const QStringList &pairTimes()
{
    static const QStringList times
        = {u"8:30–10:00"_s, u"10:10–11:40"_s, u"12:10–13:40"_s, u"13:50–15:20"_s};
    return times;
}

// Order carries meaning: a day's index picks its card's place and a lesson's index its time slot.
// A day may be short only at its end, as Saturday is with three lessons; leaving one out in the
// middle would move the later ones to earlier times.
QList<Day> week()
{
    const QString r305 = u"ауд. 305"_s, r118 = u"ауд. 118"_s, r214 = u"ауд. 214"_s,
                  r207 = u"ауд. 207"_s, gym = u"спортзал"_s;
    return {
        {u"Понедельник"_s,
         {{u"Математика"_s, r305},
          {u"Информатика"_s, r214},
          {u"Русский язык"_s, r305},
          {u"Физкультура"_s, gym}}},
        {u"Вторник"_s,
         {{u"Программирование"_s, r118},
          {u"Программирование"_s, r118},
          {u"История"_s, r305},
          {u"Английский язык"_s, r207}}},
        {u"Среда"_s,
         {{u"Базы данных"_s, r118},
          {u"Математика"_s, r305},
          {u"Информатика"_s, r214},
          {u"Литература"_s, r305}}},
        {u"Четверг"_s,
         {{u"Английский язык"_s, r207},
          {u"Базы данных"_s, r118},
          {u"Математика"_s, r305},
          {u"Физкультура"_s, gym}}},
        {u"Пятница"_s,
         {{u"История"_s, r305},
          {u"Программирование"_s, r118},
          {u"Русский язык"_s, r305},
          {u"Информатика"_s, r214}}},
        {u"Суббота"_s,
         {{u"Базы данных"_s, r118}, {u"Английский язык"_s, r207}, {u"Классный час"_s, r305}}},
    };
}

// Matches the whole subject text exactly, so a subject added or respelled in week() needs the same
// spelling here or it gets the grey at the end.
QColor subjectColour(const QString &subject)
{
    static const QList<std::pair<QString, QColor>> colours = {
        {u"Математика"_s, QColor(214, 92, 60)},       {u"Информатика"_s, QColor(46, 134, 193)},
        {u"Русский язык"_s, QColor(160, 110, 40)},    {u"Физкультура"_s, QColor(60, 160, 90)},
        {u"Программирование"_s, QColor(32, 90, 160)}, {u"История"_s, QColor(150, 96, 60)},
        {u"Английский язык"_s, QColor(196, 70, 120)}, {u"Базы данных"_s, QColor(20, 140, 140)},
        {u"Литература"_s, QColor(120, 120, 40)},      {u"Классный час"_s, QColor(110, 110, 110)},
    };
    for (const auto &[name, colour] : colours) {
        if (name == subject)
            return colour;
    }
    return QColor(90, 90, 90);
}

QFont font(int pixels, bool bold)
{
    QFont f(u"PT Sans"_s);
    // A pixel size, unlike a point size, does not vary with the device's resolution, so text keeps
    // fitting the fixed boxes.
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

void drawDay(QPainter &p, const Day &day, QRectF card)
{
    p.setPen(QPen(QColor(178, 192, 206), 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(card, 6, 6);

    const QRectF header(card.left(), card.top(), card.width(), 24);
    QLinearGradient band(header.topLeft(), header.bottomLeft());
    band.setColorAt(0, QColor(44, 98, 150));
    band.setColorAt(1, QColor(30, 74, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(header, 6, 6);
    // Squares off the header's lower corners, leaving only the top ones round. The gradient is set
    // in the painter's coordinates, so this half continues the same shading.
    p.drawRect(QRectF(header.left(), header.top() + 12, header.width(), 12));
    p.setFont(font(15, true));
    p.setPen(Qt::white);
    p.drawText(header.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, day.name);

    // Four rows take 98; with the 24 header and the gap of 3 they end at 125 of the card's 128.
    const qreal rowHeight = 24.5;
    for (int i = 0; i < 4; ++i) {
        // Inset by 1 on each side so that the stripes don't paint over the card's outline.
        const QRectF row(card.left() + 1, header.bottom() + 3 + i * rowHeight, card.width() - 2,
                         rowHeight);
        if (i % 2 == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(241, 245, 250));
            p.drawRect(row);
        }
        // Even rows skip the stripe, so the pen still holds the last text colour and would outline
        // the badge.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(44, 98, 150));
        const QRectF badge(row.left() + 7, row.center().y() - 8, 16, 16);
        p.drawEllipse(badge);
        p.setFont(font(12, true));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, QString::number(i + 1));

        p.setFont(font(13, false));
        p.setPen(QColor(60, 70, 82));
        p.drawText(QRectF(row.left() + 30, row.top(), 84, row.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, pairTimes().at(i));
        // The number and time are already drawn, so a free slot shows them with a dash. On
        // Saturday this happens at i = 3.
        if (i >= day.lessons.size()) {
            p.setPen(QColor(150, 158, 168));
            p.drawText(QRectF(row.left() + 122, row.top(), 150, row.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, u"—"_s);
            continue;
        }
        const Lesson &lesson = day.lessons.at(i);
        p.setPen(Qt::NoPen);
        p.setBrush(subjectColour(lesson.subject));
        p.drawRoundedRect(QRectF(row.left() + 114, row.top() + 5, 4, row.height() - 10), 2, 2);
        p.setFont(font(14, true));
        p.setPen(QColor(24, 32, 44));
        p.drawText(QRectF(row.left() + 122, row.top(), 170, row.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, lesson.subject);
        p.setFont(font(13, false));
        p.setPen(QColor(70, 80, 92));
        p.drawText(QRectF(row.right() - 70, row.top(), 62, row.height()),
                   Qt::AlignVCenter | Qt::AlignRight, lesson.room);
    }
}

} // namespace

// The window shows the left 745 columns, so everything stands left of that.
QImage schedule(QSize size)
{
    Canvas::Sheet sheet(size, QSizeF(size), QColor(228, 234, 241));
    QPainter &p = sheet.painter();
    QLinearGradient paper(0, 0, 0, size.height());
    paper.setColorAt(0, QColor(232, 238, 245));
    paper.setColorAt(1, QColor(218, 226, 236));
    p.fillRect(QRectF(0, 0, size.width(), size.height()), paper);

    p.setFont(font(22, true));
    p.setPen(QColor(30, 60, 100));
    p.drawText(QRectF(12, 6, 520, 34), Qt::AlignVCenter | Qt::AlignLeft,
               u"Расписание занятий группы 305к"_s);
    p.setFont(font(13, false));
    p.setPen(QColor(70, 86, 108));
    p.drawText(QRectF(470, 6, 266, 34), Qt::AlignVCenter | Qt::AlignRight, u"весенний семестр"_s);

    const QList<Day> days = week();
    const qreal cardWidth = 358, cardHeight = 128, left = 10, top = 46, gapX = 10, gapY = 6;
    for (int i = 0; i < days.size(); ++i) {
        // Fills downwards first: i = 4 gives column 1, row 1, a card at x = 378, y = 180. The
        // second column ends at 736; a seventh day would start a third at 746, outside the visible
        // part.
        const int column = i / 3, row = i % 3;
        drawDay(p, days.at(i),
                QRectF(left + column * (cardWidth + gapX), top + row * (cardHeight + gapY),
                       cardWidth, cardHeight));
    }
    return sheet.finish();
}

} // namespace Scenes
