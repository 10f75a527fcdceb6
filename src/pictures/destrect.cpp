// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/destrect.h"

#include <cmath>

// Computes where a picture lands in its control: first the drawn size, then the offset. Sizes are
// cut to whole pixels, so the precision of the arithmetic can shift a result by one pixel; this
// check stops the build where long double is no wider than double.
static_assert(sizeof(long double) > sizeof(double),
              "placement relies on long double having a 64-bit significand");

namespace {

int truncated(long double value)
{
    return static_cast<int>(std::trunc(value));
}

} // namespace

QRect DestRect(QSize picture, QSize control, PlacementOptions options)
{
    const int pw = picture.width();
    const int ph = picture.height();
    const int cw = control.width();
    const int ch = control.height();
    int dw = pw;
    int dh = ph;
    // Without stretch, a proportional picture that already fits skips this block and keeps its
    // size.
    if (options.stretch || (options.proportional && (pw > cw || ph > ch))) {
        if (options.proportional && pw > 0 && ph > 0) {
            const double r = double(pw) / double(ph);
            const long double ratio = r;
            // The longer side is fitted first, then corrected if the other overflows: 400 × 200 in
            // 300 × 100 gives 300 × 150, too high, and ends as 200 × 100.
            if (pw > ph) {
                dw = cw;
                dh = truncated(cw / ratio);
                if (dh > ch) {
                    dh = ch;
                    dw = truncated(ch * ratio);
                }
            } else {
                dh = ch;
                dw = truncated(ch * ratio);
                if (dw > cw) {
                    dw = cw;
                    dh = truncated(cw / ratio);
                }
            }
        } else {
            // An empty picture has no aspect to keep; it fills the control like Stretch.
            dw = cw;
            dh = ch;
        }
    }
    QRect rect(0, 0, dw, dh);
    // The offset goes negative when the picture is larger than the control, so both sides are cut
    // about equally.
    if (options.center)
        rect.moveTo((cw - dw) / 2, (ch - dh) / 2);
    return rect;
}
