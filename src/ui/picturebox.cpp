// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/picturebox.h"

#include "pictures/pictureassets.h"
#include "ui/picturefailure.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <system_error>

using namespace Qt::StringLiterals;

PictureBox::PictureBox(QWidget *parent, const QRect &geometry, const QString &pictureName,
                       PictureOptions options)
    : SurfaceControl(parent, geometry), m_pictureName(pictureName), m_options(options)
{
    Result<QByteArray> stream = PictureAssets::jpegStream(pictureName);
    if (!stream) {
        fail(stream.errorMessage());
        return;
    }
    Result<JpegDecoder> decoder = JpegDecoder::open(std::move(stream).value());
    if (!decoder) {
        fail(decoder.errorMessage());
        return;
    }
    m_decoder.emplace(std::move(decoder).value());
}

QSize PictureBox::pictureSize() const
{
    return m_decoder ? m_decoder->size() : QSize(0, 0);
}

QRect PictureBox::destRect() const
{
    return DestRect(pictureSize(), size(),
                    PlacementOptions{m_options.stretch, m_options.proportional, m_options.center});
}

int PictureBox::deviceScale() const
{
    // Pictures are sampled for whole device pixels; a fractional ratio draws them at the next
    // whole one and lets the painter scale down.
    return std::max(1, int(std::ceil(devicePixelRatioF() - 0.01)));
}

void PictureBox::fail(const QString &reason)
{
    m_failure = u"Рисунок «%1» не показан: %2"_s.arg(m_pictureName, reason);
    m_rendered = {};
}

void PictureBox::prepare()
{
    if (!m_failure.isEmpty() || !m_decoder || m_decoded || m_preparing.valid())
        return;
    const PlacementOptions placement{m_options.stretch, m_options.proportional, m_options.center};
    m_preparingFor = size();
    m_preparingScale = deviceScale();
    try {
        m_preparing = std::async(std::launch::async, renderPicture, std::cref(*m_decoder),
                                 m_preparingFor, placement, m_preparingScale);
    } catch (const std::system_error &) {
        // No thread to be had: the first paint decodes it, as without this.
    }
}

void PictureBox::render()
{
    // Placement only: Transparent means nothing to a JPEG picture.
    const PlacementOptions placement{m_options.stretch, m_options.proportional, m_options.center};
    const int scale = deviceScale();
    keep(renderPicture(*m_decoder, size(), placement, scale), size(), scale);
}

void PictureBox::keep(Result<RenderedPicture> rendered, QSize control, int scale)
{
    m_renderedFor = control;
    m_renderedScale = scale;
    if (!rendered) {
        fail(rendered.errorMessage());
        return;
    }
    m_rendered = std::move(rendered).value();
    m_decoded = true;
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_preparing.valid()) {
        // Kept for the size and scale it was made for: should the control have changed since,
        // the check below decodes it again.
        Result<RenderedPicture> prepared = m_preparing.get();
        if (m_failure.isEmpty())
            keep(std::move(prepared), m_preparingFor, m_preparingScale);
    }
    if (m_failure.isEmpty() && m_decoder
        && (!m_decoded || m_renderedFor != size() || m_renderedScale != deviceScale()))
        render();
    if (!m_failure.isEmpty()) {
        if (!m_failureReported) {
            m_failureReported = true;
            reportPictureFailure(this, m_failure);
        }
        return;
    }
    if (m_rendered.image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(m_rendered.origin, m_rendered.image);
}
