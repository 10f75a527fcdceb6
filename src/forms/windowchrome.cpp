// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/windowchrome.h"

#include "ui/colours.h"

#include <array>

namespace {

// Keeps the frame settings of eleven windows in one table and hands them out by window number.
// This helper turns plain literals into a string list for the popup menu column; it reads them as
// Latin-1, so a name outside that range would come out garbled. makeTable fills the rows, and
// windowChrome builds the table once and returns references into it, which the form constructors
// pass to their base class.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result << QString::fromLatin1(name);
    return result;
}

// A row's place is its window number minus one, so a row inserted or moved in the middle gives
// other windows the wrong settings. The array length is written out here and in windowChrome, and
// both must grow with a new row. Names in the menu column must match the object names that the
// forms give their controls.
std::array<ChromeSettings, 11> makeTable()
{
    using P = Placement;
    const QString window; // the popup menu opens on the window itself
    // clang-format off
    return {{
        // name     caption                client size  design position  Position          Color      key        popup menu on                    main
        {"Form1",  QStringLiteral("305"),    {745, 530}, {197, 114}, P::DesktopCenter, clWhite,   {},        {window, QStringLiteral("Image1")}, true},
        {"Form2",  QString(),                {461, 364}, {338, 188}, P::DesktopCenter, clWhite,   clWhite,   names({"Label1"}),               false},
        {"Form3",  QStringLiteral("Form3"),  {611, 402}, {271, 187}, P::DesktopCenter, clLime,    clLime,    {window},                        false},
        {"Form4",  QStringLiteral("Form4"),  {533, 393}, {270, 186}, P::DesktopCenter, clAqua,    clAqua,    {},                              false},
        {"Form5",  QStringLiteral("Form5"),  {609, 392}, {272, 187}, P::DesktopCenter, clRed,     clRed,     {},                              false},
        {"Form6",  QStringLiteral("Form6"),  {643, 395}, {272, 187}, P::DesktopCenter, clYellow,  clYellow,  {},                              false},
        {"Form7",  QStringLiteral("Form7"),  {571, 396}, {269, 186}, P::DesktopCenter, clSkyBlue, clSkyBlue, {},                              false},
        {"Form8",  QStringLiteral("Form8"),  {983, 474}, {15, 109},  P::DesktopCenter, clWhite,   clPurple,  {window},                        false},
        {"Form9",  QStringLiteral("Form9"),  {697, 376}, {202, 127}, P::Designed,      clSkyBlue, clSkyBlue, names({"Image1"}),               false},
        {"Form10", QStringLiteral("Form10"), {684, 442}, {227, 106}, P::DesktopCenter, clWhite,   {},        {},                              false},
        {"Form11", QStringLiteral("Form11"), {688, 418}, {191, 110}, P::DesktopCenter, clWhite,   {},        {},                              false},
    }};
    // clang-format on
}

} // namespace

// Window 1 reads row 0 and window 11 row 10. For 0 or 12, at() throws std::out_of_range instead of
// reading past the table.
const ChromeSettings &windowChrome(int formNumber)
{
    // Filled on the first call and never changed, so references to its rows last as long as the
    // program.
    static const std::array<ChromeSettings, 11> table = makeTable();
    return table.at(std::size_t(formNumber - 1));
}
