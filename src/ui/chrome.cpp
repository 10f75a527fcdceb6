// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chrome.h"

#include <QImage>
#include <cmath>
#include <vector>

namespace {

// Builds window shapes as regions and works out a centred window position. Both shapes are scanned
// from the top row down, each row giving the runs of pixels it keeps as left and right, right
// excluded. BandBuilder turns the rows into rectangles, so rows must come in increasing y and runs
// from left to right, the order QRegion::setRects requires.
constexpr int cornerRadius = 16; // a 32 × 32 corner ellipse

// How many pixels the corner ellipse cuts from row y (counted from the nearer edge), sampling
// each pixel at its centre.
int cornerInset(int y)
{
    if (y >= cornerRadius)
        return 0;
    // For y = 0, dy is 15.5 and dx about 3.97, so 15.5 - 3.97 = 11.53 rounds up to 12 pixels cut;
    // by y = 15 nothing is cut.
    const double dy = cornerRadius - (y + 0.5);
    const double dx = std::sqrt(double(cornerRadius * cornerRadius) - dy * dy);
    return int(std::ceil(cornerRadius - 0.5 - dx));
}

// Collects horizontal runs row by row and merges equal neighbouring rows into bands, the form
// QRegion::setRects takes without any union work.
class BandBuilder
{
public:
    void addRow(int y, std::vector<std::pair<int, int>> runs)
    {
        // A band grows only when the new row touches it: a skipped row between equal ones starts a
        // new band, keeping the gap open.
        if (!m_rows.empty() && m_rows.back().runs == runs && m_rows.back().bottom == y) {
            ++m_rows.back().bottom;
            return;
        }
        m_rows.push_back({y, y + 1, std::move(runs)});
    }

    QRegion region() const
    {
        std::vector<QRect> rects;
        for (const Band &band : m_rows)
            for (const auto &[left, right] : band.runs)
                rects.emplace_back(left, band.top, right - left, band.bottom - band.top);
        QRegion result;
        if (!rects.empty())
            result.setRects(rects.data(), int(rects.size()));
        return result;
    }

private:
    struct Band
    {
        int top;
        int bottom;
        std::vector<std::pair<int, int>> runs;
    };
    std::vector<Band> m_rows;
};

} // namespace

QRegion roundedWindowRegion(int width, int height)
{
    // The region reaches one pixel past the given size: a width of 100 covers columns 0 to 100.
    const int right = width + 1;
    const int bottom = height + 1;
    if (right <= 0 || bottom <= 0)
        return {};
    BandBuilder bands;
    for (int y = 0; y < bottom; ++y) {
        const int fromEdge = std::min(y, bottom - 1 - y);
        // Capped at half the width so the two corners cannot cross; with right = 20 the top inset
        // of 12 becomes 10, nothing is left, and the row is dropped.
        const int inset = std::min(cornerInset(fromEdge), right / 2);
        if (right - 2 * inset > 0)
            bands.addRow(y, {{inset, right - inset}});
    }
    return bands.region();
}

QRegion regionWithoutColour(const QImage &image, QColor key)
{
    // These formats hold 32 bits a pixel, so a scan line can be read as QRgb; others are converted
    // first.
    const QImage pixels = image.format() == QImage::Format_RGB32
            || image.format() == QImage::Format_ARGB32
            || image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    const QRgb keyRgb = key.rgb() & 0x00FFFFFF;
    BandBuilder bands;
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        runs.clear();
        int x = 0;
        const int width = pixels.width();
        while (x < width) {
            // Skips key pixels, then takes the run up to the next one: with the key at columns 0,
            // 1 and 4 of 6, the runs are 2 to 4 and 5 to 6.
            while (x < width && (line[x] & 0x00FFFFFF) == keyRgb)
                ++x;
            const int start = x;
            while (x < width && (line[x] & 0x00FFFFFF) != keyRgb)
                ++x;
            if (x > start)
                runs.emplace_back(start, x);
        }
        if (!runs.empty())
            bands.addRow(y, runs);
    }
    return bands.region();
}

QPoint desktopCentredPosition(QSize desktop, QSize outerSize)
{
    // A window larger than the desktop gets 0 instead of a negative offset, so its top-left corner
    // stays in view.
    return {std::max(0, (desktop.width() - outerSize.width()) / 2),
            std::max(0, (desktop.height() - outerSize.height()) / 2)};
}
