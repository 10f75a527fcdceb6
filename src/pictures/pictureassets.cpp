// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/pictureassets.h"

#include <QResource>

using namespace Qt::StringLiterals;

namespace {

// Looks pictures up in the Qt resources embedded in the program and hands them out as raw JPEG
// bytes or as a decoded BMP image. Both public functions go through one lookup, which turns a
// missing resource into an error naming its path, so a caller gets a failure instead of empty
// data.
Result<QByteArray> resourceBytes(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return makeError(u"В программе нет рисунка «%1»."_s.arg(path));
    // fromRawData wraps the resource's own memory, so the array is good only while the resource
    // stays registered; compressed data is unpacked into an array of its own.
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                       resource.size());
    return resource.uncompressedData();
}

QString glyphPath(PictureAssets::Glyph which)
{
    switch (which) {
    case PictureAssets::Glyph::Back:
        return u":/pictures/BackGlyph.bmp"_s;
    case PictureAssets::Glyph::All:
        return u":/pictures/bkAll.bmp"_s;
    case PictureAssets::Glyph::Retry:
        return u":/pictures/bkRetry.bmp"_s;
    case PictureAssets::Glyph::Abort:
        return u":/pictures/bkAbort.bmp"_s;
    }
    return {};
}

} // namespace

Result<QByteArray> PictureAssets::jpegStream(const QString &pictureName)
{
    return resourceBytes(u":/pictures/%1.jpg"_s.arg(pictureName));
}

Result<QImage> PictureAssets::glyph(Glyph which)
{
    const QString path = glyphPath(which);
    Result<QByteArray> bytes = resourceBytes(path);
    if (!bytes)
        return bytes.error();
    QImage image;
    if (!image.loadFromData(*bytes, "BMP"))
        return makeError(u"Значок «%1» не читается как BMP."_s.arg(path));
    return image;
}
