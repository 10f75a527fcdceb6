// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gridpainting.h"

#include "ui/dbgrid.h"
#include "ui/fonttext.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <functional>
#include <utility>

namespace {

// Text drawn once into a transparent image of the area it is drawn over, kept and drawn again
// from there: the same pixels as drawing it afresh wherever each pixel of the text is either
// left alone or set to the pen's colour, as a bitmap face draws. Only the pixels the text sets
// are kept, in an image that goes at `offset` in the area (one clear pixel for a text that sets
// none). Null when the text mixes its colour with what is under it (an outline face's smoothed
// edges), which only drawing afresh can reproduce.
struct KeptPixels
{
    QImage image;
    QPoint offset;
};

KeptPixels wholePixelText(QSize size, const std::function<void(QPainter &)> &draw)
{
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return {};
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    draw(painter);
    painter.end();
    QRect set;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha != 0 && alpha != 255)
                return {};
            if (alpha != 0)
                set |= QRect(x, y, 1, 1);
        }
    }
    if (set.isEmpty())
        set = QRect(0, 0, 1, 1);
    return {pixels.copy(set), set.topLeft()};
}

// Whether kept pixels can be drawn with this painter: one of them to a device pixel.
bool drawsKeptPixels(const QPainter &painter)
{
    return painter.device()->devicePixelRatio() == 1
        && painter.worldTransform().type() <= QTransform::TxTranslate;
}

// What a title's drawing depends on.
struct TitleKey
{
    QString text;
    QFont font;
    QSize size;
    int alignment = 0;
    QRgb colour = 0;

    bool operator==(const TitleKey &other) const = default;
};

size_t qHash(const TitleKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.size.width(), key.size.height(), key.alignment,
                      key.colour);
}

// The title row or the indicator column: every section a fixed cell, the space past the last
// one in the cells' colour.
class GridHeader final : public QHeaderView
{
public:
    GridHeader(Qt::Orientation orientation, DBGrid *grid)
        : QHeaderView(orientation, grid), m_grid(grid)
    { }

    // The row indicators' column has a fixed width and the title row a fixed height, which is
    // all the grid takes from this hint. Qt's own hint measures the titles of up to two hundred
    // sections: at every resize of the grid for the rows, so each step of a slide would cost
    // more the longer the list; for the columns at every change of them, loading the title
    // font of a window the user has not opened.
    QSize sizeHint() const override
    {
        if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
            return {minimumWidth(), defaultSectionSize()};
        if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
            return {defaultSectionSize(), minimumHeight()};
        return QHeaderView::sizeHint();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), m_grid->options().color);
        if (count() == 0)
            return;
        // Only the sections under the area to paint: a list of a million rows costs what one
        // screenful does.
        const QRect dirty = event->rect();
        const bool across = orientation() == Qt::Horizontal;
        int first = visualAt(across ? dirty.left() : dirty.top());
        int last = visualAt(across ? dirty.right() : dirty.bottom());
        if (first > last)
            std::swap(first, last);
        for (int visual = first; visual <= last; ++visual) {
            const int logical = logicalIndex(visual);
            if (isSectionHidden(logical))
                continue;
            const QRect rect = orientation() == Qt::Horizontal
                ? QRect(sectionViewportPosition(logical), 0, sectionSize(logical),
                        viewport()->height())
                : QRect(0, sectionViewportPosition(logical), viewport()->width(),
                        sectionSize(logical));
            if (rect.intersects(event->rect()))
                paintSection(&painter, rect, logical);
        }
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        paintFixedCell(*painter, rect, m_grid->options().fixedColor);
        if (orientation() == Qt::Vertical) {
            paintIndicator(*painter, rect, m_grid->indicator(logicalIndex));
        } else if (const QAbstractItemModel *source = model()) {
            const QColor colour = m_grid->palette().color(QPalette::WindowText);
            const TitleKey key{
                source->headerData(logicalIndex, Qt::Horizontal).toString(),
                source->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole).value<QFont>(),
                rect.size(),
                source->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                colour.rgba()};
            const auto draw = [&key, &colour](QPainter &on, const QRect &cell) {
                on.setPen(colour);
                on.setClipRect(cell.adjusted(1, 1, -1, -1));
                drawText(on, cell.adjusted(2, 0, -2, 0), key.alignment, key.text, key.font);
            };
            // A title in a bitmap face is kept as its pixels: the row is drawn again at every
            // step of a slide.
            auto kept = m_titles.constFind(key);
            if (kept == m_titles.cend()) {
                if (m_titles.size() >= 256)
                    m_titles.clear();
                const QRect at(QPoint(0, 0), rect.size());
                kept = m_titles.insert(
                    key, wholePixelText(rect.size(), [&](QPainter &on) { draw(on, at); }));
            }
            if (!kept->image.isNull() && drawsKeptPixels(*painter))
                painter->drawImage(rect.topLeft() + kept->offset, kept->image);
            else
                draw(*painter, rect);
        }
        painter->restore();
    }

private:
    // The visual section at a viewport position; before the first section the first, past the
    // last one the last.
    int visualAt(int position) const
    {
        const int visual = visualIndexAt(position);
        if (visual >= 0)
            return visual;
        return position + offset() >= length() ? count() - 1 : 0;
    }

    DBGrid *m_grid;
    mutable QHash<TitleKey, KeptPixels> m_titles;
};

} // namespace

// A fixed cell: its colour with a raised edge, light above and to the left, shadow below and
// to the right.
void paintFixedCell(QPainter &painter, const QRect &rect, const QColor &colour)
{
    painter.fillRect(rect, colour);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

void paintIndicator(QPainter &painter, const QRect &rect, DBGrid::Indicator indicator)
{
    const QPoint centre = rect.center();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    switch (indicator) {
    case DBGrid::Indicator::None:
        return;
    case DBGrid::Indicator::Current: {
        const QPoint tip(centre.x() + 2, centre.y());
        const QPoint points[] = {tip, tip + QPoint(-4, -4), tip + QPoint(-4, 4)};
        painter.drawPolygon(points, 3);
        return;
    }
    case DBGrid::Indicator::Editing:
        painter.drawLine(centre.x(), centre.y() - 4, centre.x(), centre.y() + 4);
        painter.drawLine(centre.x() - 2, centre.y() - 4, centre.x() + 2, centre.y() - 4);
        painter.drawLine(centre.x() - 2, centre.y() + 4, centre.x() + 2, centre.y() + 4);
        return;
    case DBGrid::Indicator::Inserting:
        painter.drawLine(centre.x(), centre.y() - 3, centre.x(), centre.y() + 3);
        painter.drawLine(centre.x() - 3, centre.y() - 2, centre.x() + 3, centre.y() + 2);
        painter.drawLine(centre.x() - 3, centre.y() + 2, centre.x() + 3, centre.y() - 2);
        return;
    }
}

QHeaderView *makeGridHeader(Qt::Orientation orientation, DBGrid *grid)
{
    return new GridHeader(orientation, grid);
}

namespace {

// What a cell's text drawing depends on: a laid-out text is kept under it.
struct TextKey
{
    QString text;
    QFont font;
    QSize size;
    int alignment = 0;
    int elideMode = 0;
    int direction = 0;
    int features = 0;
    QRgb colour = 0; // the text's, for a text kept as pixels

    bool operator==(const TextKey &other) const = default;
};

size_t qHash(const TextKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.size.width(), key.size.height(), key.alignment,
                      key.elideMode, key.direction, key.features, key.colour);
}

// One line at the width given, as the style lays a cell's text out; the shaped glyphs are kept
// with the layout for the drawings to come.
void layOutLine(QTextLayout &layout, int width)
{
    layout.setCacheEnabled(true);
    layout.beginLayout();
    for (qreal height = 0;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
}

// The style whose cell drawing the kept texts follow.
bool drawsCellsAsKept(const QStyle *style)
{
    return style && style->name().compare(u"fusion", Qt::CaseInsensitive) == 0;
}

// Whether the cell can be drawn from a kept text: plain text on one line, with nothing of its
// own state (current, selected, edited) that the style marks around the text.
bool drawsFromKeptText(const QStyleOptionViewItem &cell)
{
    constexpr QStyle::State own = QStyle::State_Selected | QStyle::State_HasFocus
        | QStyle::State_Editing | QStyle::State_MouseOver;
    const auto plain = QStyleOptionViewItem::HasDisplay;
    if ((cell.state & own) || (cell.features & ~QStyleOptionViewItem::ViewItemFeatures(plain)))
        return false;
    for (const QChar c : cell.text) {
        // Line breaks make lines of their own; U+009C separates the variants of a text.
        if (c == QChar::LineSeparator || c == u'\n' || c == QChar(0x9c))
            return false;
    }
    return true;
}

} // namespace

// A cell's text laid out as the style lays it out, placed relative to the cell's top left; or,
// in a bold the face lacks, the pixels its two strikes set, placed likewise: a bitmap face draws
// whole pixels in the text's colour and leaves every other one as it was.
struct GridCellPainter::KeptText
{
    std::shared_ptr<const QTextLayout> layout;
    QPointF position;
    QImage strikes;
    // Neither: the style's drawing is the only one that gives the cell's pixels.
    bool byStyle = false;
    // Whether any pixel of the laid-out text falls outside the cell, which the cell's clip
    // then cuts off.
    bool leavesCell = true;
};

struct GridCellPainter::Cache
{
    // Enough for every cell of several screens; past it the kept texts start again.
    static constexpr qsizetype limit = 2048;
    QHash<TextKey, KeptText> texts;
};

GridCellPainter::GridCellPainter(QObject *parent)
    : QStyledItemDelegate(parent), m_cache(std::make_unique<Cache>())
{ }

GridCellPainter::~GridCellPainter() = default;

int GridCellPainter::keptTexts() const
{
    return int(m_cache->texts.size());
}

void GridCellPainter::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    if (!drawsCellsAsKept(style) || !drawsFromKeptText(cell)) {
        paintByStyle(painter, option, index);
        return;
    }

    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled)
        ? QPalette::Disabled
        : (cell.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive);
    const QColor colour = cell.palette.color(group, QPalette::Text);
    const TextKey key{cell.text,
                      cell.font,
                      cell.rect.size(),
                      int(cell.displayAlignment),
                      int(cell.textElideMode),
                      int(cell.direction),
                      int(cell.features),
                      colour.rgba()};
    auto found = m_cache->texts.constFind(key);
    if (found == m_cache->texts.cend() && !cell.text.isEmpty()) {
        KeptText laid = fakesBold(cell.font) ? strikeFakeBold(cell, colour) : layOut(cell);
        if (m_cache->texts.size() >= Cache::limit)
            m_cache->texts.clear();
        found = m_cache->texts.insert(key, std::move(laid));
    }
    // Pixels kept at one device pixel each are drawn only where a pixel is a device pixel.
    if (found != m_cache->texts.cend()
        && (found->byStyle || (!found->strikes.isNull() && !drawsKeptPixels(*painter)))) {
        paintByStyle(painter, option, index);
        return;
    }

    // The cell as the style draws it without its text: with none of the states above, nothing
    // but a background of its own. Then the text as the style strikes it.
    if (cell.backgroundBrush.style() != Qt::NoBrush) {
        const QString text = std::exchange(cell.text, QString());
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        cell.text = text;
    }
    if (cell.text.isEmpty())
        return;
    if (!found->strikes.isNull()) {
        painter->drawImage(cell.rect.topLeft() + found->position.toPoint(), found->strikes);
        return;
    }
    painter->save();
    if (found->leavesCell)
        painter->setClipRect(cell.rect);
    painter->setPen(colour);
    found->layout->draw(painter, QPointF(cell.rect.topLeft()) + found->position);
    painter->restore();
}

namespace {

// Whether the text, drawn at `position` over a cell of `size`, sets any pixel outside it: drawn
// into an image with a margin of a line's height all round, the margin has to stay clear.
bool leavesCell(const QTextLayout &layout, QPointF position, QSize size, const QFont &font)
{
    const int margin = QFontMetrics(font).height() + 2;
    QImage probe(size + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    if (probe.isNull())
        return true;
    probe.fill(Qt::transparent);
    QPainter painter(&probe);
    painter.setPen(Qt::black);
    layout.draw(&painter, position + QPointF(margin, margin));
    painter.end();
    const QRect inside(QPoint(margin, margin), size);
    for (int y = 0; y < probe.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x) {
            if (qAlpha(line[x]) != 0 && !inside.contains(x, y))
                return true;
        }
    }
    return false;
}

} // namespace

// Laid out as the style does: the text area less the focus frame's margin, the text on one line
// of that width, elided when wider, centred up and down as the alignment says.
GridCellPainter::KeptText GridCellPainter::layOut(const QStyleOptionViewItem &cell) const
{
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                               .adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(cell.direction);
    textOption.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    auto layout = std::make_shared<QTextLayout>(cell.text, cell.font);
    layout->setTextOption(textOption);
    layOutLine(*layout, textRect.width());
    const QSize bounds = layout->boundingRect().size().toSize();
    const int top
        = QStyle::alignedRect(Qt::LayoutDirectionAuto, cell.displayAlignment, bounds, textRect)
              .top();
    if (layout->lineCount() == 1 && layout->lineAt(0).naturalTextWidth() > textRect.width()) {
        const QString elided
            = QFontMetrics(cell.font).elidedText(cell.text, cell.textElideMode, textRect.width());
        layout = std::make_shared<QTextLayout>(elided, cell.font);
        layout->setTextOption(textOption);
        layOutLine(*layout, textRect.width());
    }
    const QPointF position = QPointF(textRect.x(), top) - QPointF(cell.rect.topLeft());
    const bool outside = leavesCell(*layout, position, cell.rect.size(), cell.font);
    return {std::move(layout), position, {}, false, outside};
}

// The text of a cell in a bold the face lacks, struck as paintByStyle strikes it, kept as the
// pixels it sets over the cell.
GridCellPainter::KeptText GridCellPainter::strikeFakeBold(const QStyleOptionViewItem &cell,
                                                          const QColor &colour) const
{
    KeptPixels strikes = wholePixelText(cell.rect.size(), [&](QPainter &painter) {
        painter.translate(-cell.rect.topLeft());
        painter.setPen(colour);
        drawFakeBoldText(painter, cell);
    });
    const bool byStyle = strikes.image.isNull();
    return {{}, QPointF(strikes.offset), std::move(strikes.image), byStyle, true};
}

// The text of the cell in a bold the face lacks, where the style would have put it; the cell's
// rectangle is the clip.
void GridCellPainter::drawFakeBoldText(QPainter &painter, const QStyleOptionViewItem &cell) const
{
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                               .adjusted(margin, 0, -margin, 0);
    const QString text = cell.fontMetrics.elidedText(
        cell.text, cell.textElideMode, textRect.width() - fakeBoldOverhang(cell.font));
    painter.save();
    painter.setClipRect(cell.rect);
    drawText(painter, textRect, int(cell.displayAlignment) | Qt::TextSingleLine, text, cell.font);
    painter.restore();
}

void GridCellPainter::paintByStyle(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!fakesBold(cell.font)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The style strikes a cell's text once; a bold the face lacks is drawn here, over the
    // cell the style drew without its text, where the style would have put it.
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem bare = cell;
    bare.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);

    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled)
        ? QPalette::Disabled
        : (cell.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive);
    painter->save();
    painter->setPen(cell.palette.color(
        group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    drawFakeBoldText(*painter, cell);
    painter->restore();
}
