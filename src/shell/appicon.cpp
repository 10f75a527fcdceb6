// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/appicon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>
#include <png.h>

using namespace Qt::StringLiterals;

namespace {

struct PngImageFree
{
    png_image *image;
    ~PngImageFree() { png_image_free(image); }
};

// One embedded drawing, decoded by libpng itself: QImageReader would first look through every
// image-format plugin installed for one that reads PNG, a millisecond before the first window.
QImage decodeEmbeddedPng(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const PngImageFree release{&image};
    if (png_image_begin_read_from_memory(&image, resource.data(), size_t(resource.size())) == 0)
        return {};
    // QImage's ARGB32 is one 32-bit word a pixel, so its bytes run B, G, R, A on a
    // little-endian machine; libpng's simplified reader gives straight (not premultiplied)
    // alpha, as that format keeps it.
    image.format
        = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage decoded(int(image.width), int(image.height), QImage::Format_ARGB32);
    if (decoded.isNull()
        || png_image_finish_read(&image, nullptr, decoded.bits(),
                                 png_int_32(decoded.bytesPerLine()), nullptr)
            == 0)
        return {};
    return decoded;
}

} // namespace

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        const QString path = u":/icons/group305-%1.png"_s.arg(size);
        const QImage image = decodeEmbeddedPng(path);
        if (!image.isNull() && image.size() == QSize(size, size))
            icon.addPixmap(QPixmap::fromImage(image));
        else
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}
