// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fontstrikes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>
#include <ft2build.h>
#include <memory>
#include FT_FREETYPE_H

using namespace Qt::StringLiterals;

namespace {

// Checks bitmapStrikes, which turns each fixed size of a bitmap font into a font file of its own
// and can keep the results in a cache file. Before each test, init makes a temporary folder with a
// copy of the font and converts it without a cache; those faces, m_fresh, are the reference. One
// test compares source and converted faces through FreeType, another loads them into Qt. The cache
// tests alter the cache or the font's time and tell from the returned bytes whether the cache was
// read or made again.
const QString msSansSerif = u"/usr/share/wine/fonts/ms_sans_serif.ttf"_s;

// Gives an empty array for a file that cannot be opened as well as for an empty one;
// cacheMadeAgain rules both out before it damages the bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Owns the library for one scope. Declare it before any Face: locals are destroyed in reverse
// order, and FT_Done_FreeType also frees the faces still open, so a later FT_Done_Face would touch
// freed memory.
struct FreeType
{
    FT_Library library = nullptr;
    FreeType() { FT_Init_FreeType(&library); }
    ~FreeType() { FT_Done_FreeType(library); }
};

// Opens the first face in a block of memory. FreeType does not copy the bytes, so the array must
// outlive the Face; that is why the tests keep the font in a named variable. On failure the
// pointer is null, which callers check.
struct Face
{
    FT_Face face = nullptr;
    Face(FT_Library library, const QByteArray &bytes)
    {
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte *>(bytes.constData()),
                               FT_Long(bytes.size()), 0, &face)
            != 0)
            face = nullptr;
    }
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

// A glyph as FreeType draws it in monochrome: where it sits, how far it advances, and its
// pixels row by row (only the bits inside its width).
struct Drawn
{
    int left = 0;
    int top = 0;
    int advance = 0;
    int width = 0;
    QList<QByteArray> rows;
    bool operator==(const Drawn &) const = default;
};

// QCOMPARE finds this by the argument's namespace and prints the result on a mismatch. It frees
// the text with delete[], hence qstrdup.
char *toString(const Drawn &glyph)
{
    QByteArray text = "left " + QByteArray::number(glyph.left) + " top "
        + QByteArray::number(glyph.top) + " advance " + QByteArray::number(glyph.advance)
        + " width " + QByteArray::number(glyph.width) + " rows";
    for (const QByteArray &row : glyph.rows)
        text += ' ' + row.toHex();
    return qstrdup(text.constData());
}

// Needs a size selected on the face first. Returns false, leaving the output as it was, when the
// character has no glyph or the glyph cannot be loaded or rendered.
bool draw(FT_Face face, FT_ULong code, Drawn &drawn)
{
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is the glyph for missing characters; drawing it would hide a gap in the face.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0
        || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    drawn.left = slot->bitmap_left;
    drawn.top = slot->bitmap_top;
    // FreeType counts the advance in 64ths of a pixel: 448 >> 6 gives 7.
    drawn.advance = int(slot->advance.x >> 6);
    drawn.width = int(slot->bitmap.width);
    drawn.rows.clear();
    for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
        // Rows lie pitch bytes apart, which may include padding, so only the bytes the width needs
        // are copied: 10 pixels take (10 + 7) / 8 = 2.
        QByteArray bits(
            reinterpret_cast<const char *>(slot->bitmap.buffer + row * slot->bitmap.pitch),
            (drawn.width + 7) / 8);
        // Clears the unused low bits of the last byte, which would otherwise take part in the
        // comparison. For width 10 the mask is 0xff << 6, whose low byte 0xc0 keeps the top two
        // bits. A width divisible by 8 has no spare bits, and width 0 has no last byte at all.
        if (drawn.width % 8 != 0)
            bits.back() = char(bits.back() & (0xff << (8 - drawn.width % 8)));
        drawn.rows << bits;
    }
    return true;
}

// FreeType sets the index to 0 after the last character, which ends the loop; the codes come in
// rising order.
QList<FT_ULong> codesOf(FT_Face face)
{
    QList<FT_ULong> codes;
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
         code = FT_Get_Next_Char(face, code, &index))
        codes << code;
    return codes;
}

// Flips one byte in the middle of the first face of a cache, keeping its length.
void changeFirstFace(QByteArray &cache)
{
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the f
    // and c would join \x01.
    const qsizetype face = cache.indexOf(QByteArrayView("\x01"
                                                        "fcp",
                                                        4));
    const qsizetype at = face + 2000;
    // If the marker is not found, the position is -1 and nothing changes; callers therefore check
    // that the bytes differ. Inverting a byte always gives another value.
    if (face > 0 && at < cache.size())
        cache[at] = char(~cache.at(at));
}

} // namespace

// The bitmap face's strikes as faces of their own, and the cache that spares their conversion
// at every start: read back while it matches its font, made again when it does not or is
// damaged.
class TestFontStrikes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void eachStrikeBecomesAFace();
    void qtFindsEachStrikeBySize();
    void otherFontsGiveNone_data();
    void otherFontsGiveNone();
    void keptFacesAreReadBack();
    void cacheMadeAgain_data();
    void cacheMadeAgain();
    void unwritableCacheIsDoneWithout();

private:
    QString font() const { return QDir(m_dir->path()).filePath(u"ms_sans_serif.ttf"_s); }
    // Two levels deep and not created by init, so a call that keeps a cache has to make the
    // folders itself.
    QString cacheFolder() const { return QDir(m_dir->path()).filePath(u"cache/fonts"_s); }
    QString cacheFile() const { return QDir(cacheFolder()).filePath(u"ms_sans_serif.strikes"_s); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // The faces converted without a cache, which every call has to give.
    QList<QByteArray> m_fresh;
};

void TestFontStrikes::init()
{
    QVERIFY2(QFile::exists(msSansSerif), "the bitmap MS Sans Serif is not installed");
    // Replacing the pointer deletes the previous test's folder with its cache, so each test and
    // each data row starts without one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A copy, because one row of cacheMadeAgain changes the font's modification time.
    QVERIFY(QFile::copy(msSansSerif, font()));
    m_fresh = bitmapStrikes(font(), {});
}

void TestFontStrikes::eachStrikeBecomesAFace()
{
    const FreeType freeType;
    const QByteArray fontBytes = readAll(font());
    const Face source(freeType.library, fontBytes);
    QVERIFY(source.face);
    QCOMPARE(m_fresh.size(), qsizetype(source.face->num_fixed_sizes));
    // Faces 0 and 1 are compared with each other at the end, so there must be two.
    QVERIFY(m_fresh.size() >= 2);
    for (qsizetype strike = 0; strike < m_fresh.size(); ++strike) {
        const Face made(freeType.library, m_fresh.at(strike));
        QVERIFY2(made.face, "a converted face FreeType cannot read");
        // Named as the font is, one size only: the strike's.
        QCOMPARE(QByteArray(made.face->family_name), QByteArray("MS Sans Serif"));
        QCOMPARE(QByteArray(made.face->style_name), QByteArray("Regular"));
        QVERIFY(!FT_IS_SCALABLE(made.face));
        QVERIFY(!FT_IS_FIXED_WIDTH(made.face));
        QCOMPARE(made.face->num_fixed_sizes, 1);
        // Metrics and glyphs belong to the selected size, so both faces need it set before
        // anything is read or drawn.
        QCOMPARE(FT_Select_Size(source.face, int(strike)), 0);
        QCOMPARE(FT_Select_Size(made.face, 0), 0);
        const int ascent = int(source.face->size->metrics.ascender >> 6);
        // The descender is negative below the baseline: -192 >> 6 is -3, negated to 3.
        const int descent = int(-(source.face->size->metrics.descender >> 6));
        QCOMPARE(int(made.face->size->metrics.ascender >> 6), ascent);
        QCOMPARE(int(-(made.face->size->metrics.descender >> 6)), descent);
        // The converted face gives its ascent as its pixel size. qtFindsEachStrikeBySize relies on
        // this when it asks Qt for a strike.
        QCOMPARE(int(made.face->available_sizes[0].y_ppem >> 6), ascent);
        QCOMPARE(int(made.face->available_sizes[0].height), ascent + descent);
        // Every character of the strike, drawn to the same pixels at the same place.
        const QList<FT_ULong> codes = codesOf(source.face);
        QCOMPARE(codesOf(made.face), codes);
        int compared = 0;
        for (FT_ULong code : codes) {
            Drawn expected;
            // A character the source itself cannot draw has nothing to be compared with; the count
            // below keeps such skips from emptying the test.
            if (!draw(source.face, code, expected))
                continue;
            Drawn got;
            QVERIFY2(draw(made.face, code, got),
                     QByteArray("no glyph for U+" + QByteArray::number(qulonglong(code), 16)));
            QCOMPARE(got, expected);
            ++compared;
        }
        QVERIFY(compared > 400);
    }
    // One face a strike, each of its own size.
    QVERIFY(m_fresh.at(0) != m_fresh.at(1));
    QVERIFY(!QFile::exists(cacheFile()));
}

void TestFontStrikes::qtFindsEachStrikeBySize()
{
    // What Qt and fontconfig read from the faces: the family, the style, each strike's pixel
    // size with its ascent and descent, and the scripts it covers.
    const FreeType freeType;
    const QByteArray fontBytes = readAll(font());
    const Face source(freeType.library, fontBytes);
    QVERIFY(source.face);
    const QString family = u"MS Sans Serif"_s;
    // The family must be unknown beforehand, or the checks below could be answered by an installed
    // font.
    QVERIFY(!QFontDatabase::families().contains(family));
    for (const QByteArray &face : std::as_const(m_fresh)) {
        const int id = QFontDatabase::addApplicationFontFromData(face);
        QVERIFY(id >= 0);
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{family});
    }
    QCOMPARE(QFontDatabase::styles(family), QStringList{u"Regular"_s});
    // If Qt took the family for scalable, it could stretch one strike instead of choosing the one
    // of the right size.
    QVERIFY(!QFontDatabase::isSmoothlyScalable(family));
    const QList<QFontDatabase::WritingSystem> scripts = QFontDatabase::writingSystems(family);
    QVERIFY(scripts.contains(QFontDatabase::Latin));
    QVERIFY(scripts.contains(QFontDatabase::Cyrillic));
    QVERIFY(scripts.contains(QFontDatabase::Greek));
    for (int strike = 0; strike < source.face->num_fixed_sizes; ++strike) {
        QCOMPARE(FT_Select_Size(source.face, strike), 0);
        const int ascent = int(source.face->size->metrics.ascender >> 6);
        const int descent = int(-(source.face->size->metrics.descender >> 6));
        QFont font(family);
        // The strikes share one family and style, so the pixel size alone picks between them, and
        // that size is the ascent.
        font.setPixelSize(ascent);
        const QFontInfo info(font);
        QCOMPARE(info.family(), family);
        QCOMPARE(info.pixelSize(), ascent);
        QVERIFY(!info.fixedPitch());
        const QFontMetrics metrics(font);
        QCOMPARE(metrics.ascent(), ascent);
        QCOMPARE(metrics.descent(), descent);
        Drawn zhe;
        // U+0416 is the letter Ж measured through Qt on the next line, so both advances are of the
        // same character.
        QVERIFY(draw(source.face, 0x416, zhe));
        QCOMPARE(metrics.horizontalAdvance(u"Ж"_s), zhe.advance);
    }
}

void TestFontStrikes::otherFontsGiveNone_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a scalable face")
        << u"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"_s;
    QTest::newRow("no such file") << u"/nonexistent/font.ttf"_s;
    // The test's own source: a file that exists and can be read, but is plain text.
    QTest::newRow("not a font") << QFINDTESTDATA("tst_fontstrikes.cpp");
}

void TestFontStrikes::otherFontsGiveNone()
{
    QFETCH(QString, path);
    QVERIFY(bitmapStrikes(path, cacheFolder()).isEmpty());
    // Also true when the folder does not exist, so the call may leave an empty folder but no file.
    QVERIFY(QDir(cacheFolder()).isEmpty());
}

void TestFontStrikes::keptFacesAreReadBack()
{
    QCOMPARE(bitmapStrikes(font(), cacheFolder()), m_fresh);
    QVERIFY(QFile::exists(cacheFile()));
    // A kept face changed in one byte, at the same length: what comes back is the kept face, so
    // it was read, not converted again.
    const QByteArray made = readAll(cacheFile());
    QByteArray cache = made;
    changeFirstFace(cache);
    QVERIFY(cache != made);
    QVERIFY(writeAll(cacheFile(), cache));
    const QList<QByteArray> kept = bitmapStrikes(font(), cacheFolder());
    QCOMPARE(kept.size(), m_fresh.size());
    QVERIFY(kept.first() != m_fresh.first());
    // Only the first face was altered, so the others must come back as converted.
    QCOMPARE(kept.mid(1), m_fresh.mid(1));
}

void TestFontStrikes::cacheMadeAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("the font changed since") << u"font time"_s;
    QTest::newRow("cut short") << u"truncated"_s;
    QTest::newRow("a face's length past the end") << u"length"_s;
    QTest::newRow("bytes after the last face") << u"trailing"_s;
    QTest::newRow("made by another conversion") << u"header"_s;
    QTest::newRow("not a cache at all") << u"garbage"_s;
    QTest::newRow("empty") << u"empty"_s;
}

void TestFontStrikes::cacheMadeAgain()
{
    QFETCH(QString, change);
    // Fills the cache, so that there is a valid file to damage.
    QCOMPARE(bitmapStrikes(font(), cacheFolder()), m_fresh);
    const QByteArray made = readAll(cacheFile());
    QVERIFY(!made.isEmpty());
    // What the damaged cache would give if it were read: it must not be.
    QByteArray damaged = made;
    changeFirstFace(damaged);
    QVERIFY(damaged != made);
    if (change == u"font time") {
        QFile source(font());
        QVERIFY(source.open(QIODevice::ReadWrite));
        // An hour back, not forward: a check that only looked for a font newer than its cache
        // would miss this change.
        QVERIFY(source.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                   QFileDevice::FileModificationTime));
    } else if (change == u"truncated") {
        damaged.chop(100);
    } else if (change == u"length") {
        // Skips two lines, the inner search finding the end of the first and the outer that of the
        // second; the third line holds the first face's length. Its digits are replaced by a
        // number far larger than the file.
        const qsizetype firstLength = damaged.indexOf('\n', damaged.indexOf('\n') + 1) + 1;
        const qsizetype end = damaged.indexOf('\n', firstLength);
        damaged.replace(firstLength, end - firstLength, "999999999");
    } else if (change == u"trailing") {
        damaged += QByteArrayView("\x01"
                                  "fcp",
                                  4);
    } else if (change == u"header") {
        // Slips a 0 in after the prefix, so the header differs while the rest of the file stays
        // well formed.
        damaged.replace("group305-strikes-", "group305-strikes-0");
    } else if (change == u"garbage") {
        damaged = QByteArray(4096, '\x7f');
    } else {
        damaged.clear();
    }
    // Written in every row, "font time" included: there the file's structure is intact, and only
    // the font's time can tell that it is stale.
    QVERIFY(writeAll(cacheFile(), damaged));
    // Converted from the font as it now stands and without the cache, so the flipped byte cannot
    // be in it.
    const QList<QByteArray> expected = bitmapStrikes(font(), {});
    QVERIFY(!expected.isEmpty());
    QCOMPARE(bitmapStrikes(font(), cacheFolder()), expected);
    // Made again, the cache is whole and read back as it is.
    QVERIFY(readAll(cacheFile()) != damaged);
    QCOMPARE(bitmapStrikes(font(), cacheFolder()), expected);
}

void TestFontStrikes::unwritableCacheIsDoneWithout()
{
    // The cache folder's place is taken by a file: nothing can be kept there.
    QVERIFY(QDir(m_dir->path()).mkpath(u"cache"_s));
    QVERIFY(writeAll(QDir(m_dir->path()).filePath(u"cache/fonts"_s), "a file"));
    QCOMPARE(bitmapStrikes(font(), cacheFolder()), m_fresh);
    // The second call shows that the first, having kept nothing, left nothing behind that upsets
    // the next.
    QCOMPARE(bitmapStrikes(font(), cacheFolder()), m_fresh);
    // The file in the way must not be removed or overwritten to make room for the folder.
    QCOMPARE(readAll(QDir(m_dir->path()).filePath(u"cache/fonts"_s)), QByteArray("a file"));
}

QTEST_MAIN(TestFontStrikes)
#include "tst_fontstrikes.moc"
