// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fontstrikes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString msSansSerif = u"/usr/share/wine/fonts/ms_sans_serif.ttf"_s;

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
    void otherFontsGiveNone_data();
    void otherFontsGiveNone();
    void keptFacesAreReadBack();
    void cacheMadeAgain_data();
    void cacheMadeAgain();
    void unwritableCacheIsDoneWithout();

private:
    QString font() const { return QDir(m_dir->path()).filePath(u"ms_sans_serif.ttf"_s); }
    QString cacheFolder() const { return QDir(m_dir->path()).filePath(u"cache/fonts"_s); }
    QString cacheFile() const { return QDir(cacheFolder()).filePath(u"ms_sans_serif.strikes"_s); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // The faces converted without a cache, which every call has to give.
    QList<QByteArray> m_fresh;
};

void TestFontStrikes::init()
{
    QVERIFY2(QFile::exists(msSansSerif), "the bitmap MS Sans Serif is not installed");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QFile::copy(msSansSerif, font()));
    m_fresh = bitmapStrikes(font(), {});
}

void TestFontStrikes::eachStrikeBecomesAFace()
{
    QVERIFY(m_fresh.size() >= 2);
    QList<QByteArray> sizes;
    for (const QByteArray &face : std::as_const(m_fresh)) {
        QVERIFY(face.startsWith("STARTFONT 2.1\n"));
        QVERIFY(face.endsWith("ENDFONT\n"));
        QVERIFY(face.contains("FAMILY_NAME \"MS Sans Serif\""));
        const qsizetype at = face.indexOf("\nSIZE ");
        QVERIFY(at > 0);
        sizes << face.mid(at + 6, face.indexOf(' ', at + 6) - at - 6);
    }
    // One face a strike, each of its own size.
    for (qsizetype i = 0; i < sizes.size(); ++i)
        QCOMPARE(sizes.count(sizes.at(i)), 1);
    QVERIFY(!QFile::exists(cacheFile()));
}

void TestFontStrikes::otherFontsGiveNone_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a scalable face")
        << u"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"_s;
    QTest::newRow("no such file") << u"/nonexistent/font.ttf"_s;
    QTest::newRow("not a font") << QFINDTESTDATA("tst_fontstrikes.cpp");
}

void TestFontStrikes::otherFontsGiveNone()
{
    QFETCH(QString, path);
    QVERIFY(bitmapStrikes(path, cacheFolder()).isEmpty());
    QVERIFY(QDir(cacheFolder()).isEmpty());
}

void TestFontStrikes::keptFacesAreReadBack()
{
    QCOMPARE(bitmapStrikes(font(), cacheFolder()), m_fresh);
    QVERIFY(QFile::exists(cacheFile()));
    // A kept face changed in one pixel row, at the same length: what comes back is the kept
    // face, so it was read, not converted again.
    QByteArray cache = readAll(cacheFile());
    const qsizetype bitmap = cache.indexOf("BITMAP\n");
    QVERIFY(bitmap > 0);
    const qsizetype row = bitmap + 7;
    cache[row] = cache.at(row) == 'F' ? 'E' : 'F';
    QVERIFY(writeAll(cacheFile(), cache));
    const QList<QByteArray> kept = bitmapStrikes(font(), cacheFolder());
    QCOMPARE(kept.size(), m_fresh.size());
    QVERIFY(kept.first() != m_fresh.first());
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
    QCOMPARE(bitmapStrikes(font(), cacheFolder()), m_fresh);
    const QByteArray made = readAll(cacheFile());
    QVERIFY(!made.isEmpty());
    // What the damaged cache would give if it were read: it must not be.
    QByteArray damaged = made;
    const qsizetype bitmap = damaged.indexOf("BITMAP\n") + 7;
    damaged[bitmap] = damaged.at(bitmap) == 'F' ? 'E' : 'F';
    if (change == u"font time") {
        QFile source(font());
        QVERIFY(source.open(QIODevice::ReadWrite));
        QVERIFY(source.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                   QFileDevice::FileModificationTime));
    } else if (change == u"truncated") {
        damaged.chop(100);
    } else if (change == u"length") {
        const qsizetype firstLength = damaged.indexOf('\n', damaged.indexOf('\n') + 1) + 1;
        const qsizetype end = damaged.indexOf('\n', firstLength);
        damaged.replace(firstLength, end - firstLength, "999999999");
    } else if (change == u"trailing") {
        damaged += "STARTFONT 2.1\n";
    } else if (change == u"header") {
        damaged.replace("group305-strikes-", "group305-strikes-0");
    } else if (change == u"garbage") {
        damaged = QByteArray(4096, '\x7f');
    } else {
        damaged.clear();
    }
    QVERIFY(writeAll(cacheFile(), damaged));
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
    QCOMPARE(bitmapStrikes(font(), cacheFolder()), m_fresh);
    QCOMPARE(readAll(QDir(m_dir->path()).filePath(u"cache/fonts"_s)), QByteArray("a file"));
}

QTEST_GUILESS_MAIN(TestFontStrikes)
#include "tst_fontstrikes.moc"
