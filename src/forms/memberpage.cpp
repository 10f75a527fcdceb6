// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/memberpage.h"

#include "forms/Unit2.h"
#include "forms/layout.h"
#include "forms/windowchrome.h"
#include "ui/memo.h"
#include "ui/speedbutton.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Builds four similar pages from one table instead of four classes. Each row made here carries
// what differs between the pages; memberPageDesign picks a row by form number, and the TMemberPage
// constructor lays out the picture, button and memo from it. The back button closes the page and
// shows Form2, which must be set by then.
std::array<MemberPageDesign, 4> makeDesigns()
{
    const QFont corsiva = designFont(u"Monotype Corsiva"_s, 21, FontStyle::BoldItalic);
    const QFont times = designFont(u"Times New Roman"_s, 21, FontStyle::Bold);
    const PictureOptions natural;
    // clang-format off
    return {{
        // form, window font, Image1 place and size, its display, SpeedButton1 place, Memo1 place and size, Memo1 lines
        {4, corsiva, QRect(-8, 0, 321, 393),   proportional(), {356, 224}, QRect(344, 104, 169, 105), {u"Варенов "_s, u"Ростислан "_s, u"студент группы "_s, u"305к"_s}},
        {5, times,   QRect(0, 0, 361, 497),    stretched(),    {422, 272}, QRect(368, 176, 225, 89),  {u"Колымова Велина"_s, u"студентка группы "_s, u"305к"_s, QString()}},
        {6, times,   QRect(0, -56, 377, 457),  natural,        {430, 288}, QRect(408, 192, 185, 89),  {u"Пасторен Умила"_s, u"студентка "_s, u"группы 305к"_s}},
        {7, times,   QRect(-8, -32, 337, 433), proportional(), {374, 288}, QRect(344, 184, 209, 89),  {u"Гловина Ладия"_s, u"студентка группы "_s, u"305к"_s}},
    }};
    // clang-format on
}

} // namespace

// Form 4 is row 0 and form 7 is row 3. The row's own formNumber is not compared, so rows must stay
// in ascending order without gaps. Any other number makes at() throw; 3 gives -1, which becomes a
// huge unsigned index.
const MemberPageDesign &memberPageDesign(int formNumber)
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<MemberPageDesign, 4> designs = makeDesigns();
    return designs.at(std::size_t(formNumber - 4));
}

TMemberPage::TMemberPage(const MemberPageDesign &design)
    : TFormBase(windowChrome(design.formNumber))
{
    setFont(design.windowFont);

    QWidget *area = client();
    // Form number 5, for example, gives "Form5.Image1", so the picture resource must be named
    // after the form.
    const QString pictureName = u"Form%1.Image1"_s.arg(design.formNumber);
    // clang-format off
    Image1 = named(new PictureBox(area, design.image, pictureName, design.imageDisplay), u"Image1"_s);
    // Rows give only the top-left corner; the size is common to all pages. For form 4 the button
    // spans x 356 to 493 and y 224 to 281.
    SpeedButton1 = named(handSpeedButton(area, QRect(design.backButton, QSize(137, 57)), u"Назад"_s, designFont(u"Comic Sans MS"_s, 21, FontStyle::Bold), ButtonGlyph::Back), u"SpeedButton1"_s);
    // The memo has a font of its own, so a row's windowFont does not change it.
    Memo1 = named(new Memo(area, design.memo, design.memoLines, designFont(u"Times New Roman"_s, 21, FontStyle::Bold)), u"Memo1"_s);
    // clang-format on

    bind(Image1, &SurfaceControl::mouseDown, &TMemberPage::Image1MouseDown);
    bind(SpeedButton1, &SurfaceControl::clicked, &TMemberPage::SpeedButton1Click);
}

void TMemberPage::FormCreate()
{
    ApplyRoundedRegion();
}

void TMemberPage::Image1MouseDown()
{
    BeginDragMove();
}

void TMemberPage::SpeedButton1Click()
{
    Close();
    Form2->Show();
}
