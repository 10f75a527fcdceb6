// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/jpegdecoder.h"
#include "pictures/picturerender.h"
#include "ui/surfacecontrol.h"

#include <QString>
#include <future>
#include <optional>

struct PictureOptions
{
    bool stretch = false;
    bool proportional = false;
    bool center = false;
    // Handed on to the picture, which as a JPEG ignores it: it is drawn opaque all the same.
    bool transparent = false;
};

// A picture control showing one of the program's embedded JPEG pictures, placed by DestRect.
// Only the headers are read when it is made; the first paint decodes the whole picture before
// drawing any of it, so a picture that is never shown is never decoded. What DestRect leaves
// uncovered is not painted and shows what lies beneath, yet belongs to the control for presses.
class PictureBox final : public SurfaceControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureBox)

public:
    PictureBox(QWidget *parent, const QRect &geometry, const QString &pictureName,
               PictureOptions options = {});

    const QString &pictureName() const { return m_pictureName; }
    const PictureOptions &options() const { return m_options; }
    QSize pictureSize() const;
    QRect destRect() const;
    bool isDecoded() const { return m_decoded; }
    // For a picture about to be shown: decodes it on a thread of its own for the coming first
    // paint, which then only waits for it (and decodes again if the control's size or the
    // screen's scale has changed in between).
    void prepare();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void keep(Result<RenderedPicture> rendered, QSize control, int scale);
    int deviceScale() const;
    void fail(const QString &reason);

    QString m_pictureName;
    PictureOptions m_options;
    std::optional<JpegDecoder> m_decoder;
    RenderedPicture m_rendered;
    // The control size m_rendered was made for: a control resized later is decoded afresh.
    QSize m_renderedFor;
    int m_renderedScale = 1;
    bool m_decoded = false;
    QString m_failure;
    bool m_failureReported = false;
    // Declared after the decoder it reads, so that it is finished before the decoder goes.
    std::future<Result<RenderedPicture>> m_preparing;
    QSize m_preparingFor;
    int m_preparingScale = 1;
};
