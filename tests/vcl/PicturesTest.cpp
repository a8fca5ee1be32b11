/*
 * Checks the built-in images by their pixels and colour tables. The two glyphs share a
 * parameterised test for size, palette length and transparent background, and separate tests then
 * check their palettes; the icon image must instead be fully opaque.
 */
#include "vcl/Pictures.h"

#include <QColor>
#include <gtest/gtest.h>

#include <set>

namespace {

// Skips pixels that are not fully opaque, so a transparent background does not count as a colour.
std::set<QRgb> OpaqueColours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                colours.insert(image.pixel(x, y) | 0xFF000000u);
    return colours;
}

struct GlyphCase {
    const char* name;
    QImage (*make)();
    int size;
    int paletteSize;
    QRgb transparent;  // the background, as stored
};

class Glyph : public testing::TestWithParam<GlyphCase> {};

TEST_P(Glyph, HasItsSizeAndPaletteAndALowerLeftColourDrawnTransparent)
{
    const GlyphCase& c = GetParam();
    const QImage image = c.make();
    EXPECT_EQ(image.size(), QSize(c.size, c.size));
    EXPECT_EQ(image.colorCount(), c.paletteSize);
    // The lower left pixel sets the background. Its alpha must be 0 while its red, green and blue
    // still hold the stored colour, so the two are checked apart.
    const QRgb corner = image.pixel(0, c.size - 1);
    EXPECT_EQ(qAlpha(corner), 0);
    EXPECT_EQ(qRgb(qRed(corner), qGreen(corner), qBlue(corner)), c.transparent);
    // Pixels are matched by palette index, not by colour. For a 16x16 glyph, 256 / 3 gives 85, so
    // at least 86 must be background.
    int seen = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelIndex(x, y) == image.pixelIndex(0, c.size - 1)) {
                EXPECT_EQ(qAlpha(image.pixel(x, y)), 0);
                ++seen;
            }
    EXPECT_GT(seen, c.size * c.size / 3);  // a background, not a stray pixel
    EXPECT_GT(OpaqueColours(image).size(), 2u);
}

// The last argument names each case after its glyph, so names must be unique and valid in a test
// name.
INSTANTIATE_TEST_SUITE_P(Glyphs, Glyph,
                         testing::Values(GlyphCase{"folder", &vcl::FolderGlyph, 16, 5, qRgb(255, 248, 255)},
                                         GlyphCase{"check", &vcl::CheckGlyph, 16, 16, qRgb(212, 208, 200)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Glyph, FolderPaletteIsTheFiveDescribedColours)
{
    const QImage image = vcl::FolderGlyph();
    // Alpha is dropped so the transparent entry compares equal to its plain colour.
    std::set<QRgb> palette;
    for (QRgb rgb : image.colorTable())
        palette.insert(qRgb(qRed(rgb), qGreen(rgb), qBlue(rgb)));
    EXPECT_EQ(palette, (std::set<QRgb>{qRgb(255, 255, 255), qRgb(255, 248, 255), qRgb(255, 248, 0),
                                       qRgb(191, 184, 191), qRgb(0, 0, 0)}));
}

TEST(Glyph, CheckPaletteIsBlackWhiteGreyAndThirteenGreens)
{
    const QImage image = vcl::CheckGlyph();
    // Green must be strictly the largest part. Black and white tie, and 212, 208, 200 has more
    // red, so these three are not counted: 13 + 3 = 16 entries.
    int greens = 0;
    for (QRgb rgb : image.colorTable())
        if (qGreen(rgb) > qRed(rgb) && qGreen(rgb) > qBlue(rgb))
            ++greens;
    EXPECT_EQ(greens, 13);
    const QList<QRgb> table = image.colorTable();
    auto has = [&](QRgb colour) {
        return std::any_of(table.begin(), table.end(), [&](QRgb c) { return (c & 0xFFFFFFu) == (colour & 0xFFFFFFu); });
    };
    EXPECT_TRUE(has(qRgb(0, 0, 0)));
    EXPECT_TRUE(has(qRgb(255, 255, 255)));
    EXPECT_TRUE(has(qRgb(212, 208, 200)));
}

TEST(Icon, MinibusIsOpaqueBlackSilverAndWhiteInTheStandardPalette)
{
    const QImage image = vcl::MinibusImage();
    EXPECT_EQ(image.size(), QSize(32, 32));
    // The table keeps 16 entries although only three colours are drawn.
    EXPECT_EQ(image.colorCount(), 16);
    EXPECT_EQ(OpaqueColours(image),
              (std::set<QRgb>{qRgb(0, 0, 0), qRgb(192, 192, 192), qRgb(255, 255, 255)}));
    // OpaqueColours ignores see-through pixels, so opacity needs its own check; the assert stops
    // at the first failure.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255);
    EXPECT_EQ(image.pixel(0, 0) | 0xFF000000u, qRgb(255, 255, 255));
    EXPECT_FALSE(vcl::MinibusIcon().isNull());
}

} // namespace
