#include "vcl/Pictures.h"

#include <QPixmap>

#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace vcl {
namespace {

// One palette entry: the letter the pixel rows use for it, and its colour.
struct Ink {
    char key;
    QRgb rgb;
};

// An indexed image from rows of letters; a glyph draws the colour of its lower-left
// pixel transparent, an icon keeps every pixel.
template <std::size_t Colours, std::size_t Rows>
QImage Paint(const std::array<Ink, Colours>& palette, const std::array<const char*, Rows>& rows, bool glyph)
{
    const int size = static_cast<int>(Rows);
    QImage image(size, size, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Ink& ink : palette)
        table.append(ink.rgb);
    image.setColorTable(table);
    for (int y = 0; y < size; ++y) {
        const char* row = rows[static_cast<std::size_t>(y)];
        Q_ASSERT(std::strlen(row) == Rows);
        for (int x = 0; x < size; ++x) {
            int index = 0;
            while (palette[static_cast<std::size_t>(index)].key != row[x])
                ++index;
            image.setPixel(x, y, static_cast<uint>(index));
        }
    }
    if (glyph) {
        const int transparent = image.pixelIndex(0, size - 1);
        table[transparent] = qRgba(qRed(table[transparent]), qGreen(table[transparent]), qBlue(table[transparent]), 0);
        image.setColorTable(table);
    }
    return image;
}

constexpr std::array<Ink, 5> kFolderPalette{{
    {'W', qRgb(255, 255, 255)},
    {'.', qRgb(255, 248, 255)},
    {'Y', qRgb(255, 248, 0)},
    {'G', qRgb(191, 184, 191)},
    {'K', qRgb(0, 0, 0)},
}};

constexpr std::array<const char*, 16> kFolderRows{{
    "................",
    "................",
    "..KKKK..........",
    ".KWYWYK.........",
    "KWYWYWYKKKKKK...",
    "KYWYWYWYWYWYK...",
    "KWYWYWYWYWYWK...",
    "KYWYWYKKKKKKKKKK",
    "KWYWYKGYYYYYYYGK",
    "KYWYKGYYYYYYYGK.",
    "KWYKGYYYYYYYGK..",
    "KYKGYYYYYYYGK...",
    "KKGYYYYYYYGK....",
    "KKKKKKKKKKK.....",
    "................",
    "................",
}};

constexpr std::array<Ink, 16> kCheckPalette{{
    {'K', qRgb(0, 0, 0)},
    {'W', qRgb(255, 255, 255)},
    {'.', qRgb(212, 208, 200)},
    {'a', qRgb(208, 248, 208)},
    {'b', qRgb(184, 240, 184)},
    {'c', qRgb(160, 232, 160)},
    {'d', qRgb(136, 224, 136)},
    {'e', qRgb(112, 212, 112)},
    {'f', qRgb(88, 200, 88)},
    {'g', qRgb(64, 188, 64)},
    {'h', qRgb(40, 176, 40)},
    {'i', qRgb(24, 160, 24)},
    {'j', qRgb(16, 140, 16)},
    {'k', qRgb(8, 120, 8)},
    {'l', qRgb(0, 100, 0)},
    {'m', qRgb(0, 72, 0)},
}};

constexpr std::array<const char*, 16> kCheckRows{{
    "................",
    "................",
    "............mm..",
    "...........maWm.",
    "..........mbaam.",
    ".........mcbbm..",
    "..mm....mdccm...",
    ".mhgm..meddm....",
    "mhhhgmmfeem.....",
    ".mhhhggffm......",
    "..mhhgggm.......",
    "...mhhhm........",
    "....mhm.........",
    ".....m..........",
    "................",
    "................",
}};

// The standard 16-colour palette; the minibus uses black, silver and white.
constexpr std::array<Ink, 16> kStandardPalette{{
    {'K', qRgb(0, 0, 0)},
    {'1', qRgb(128, 0, 0)},
    {'2', qRgb(0, 128, 0)},
    {'3', qRgb(128, 128, 0)},
    {'4', qRgb(0, 0, 128)},
    {'5', qRgb(128, 0, 128)},
    {'6', qRgb(0, 128, 128)},
    {'S', qRgb(192, 192, 192)},
    {'8', qRgb(128, 128, 128)},
    {'9', qRgb(255, 0, 0)},
    {'A', qRgb(0, 255, 0)},
    {'B', qRgb(255, 255, 0)},
    {'C', qRgb(0, 0, 255)},
    {'D', qRgb(255, 0, 255)},
    {'E', qRgb(0, 255, 255)},
    {'.', qRgb(255, 255, 255)},
}};

constexpr std::array<const char*, 32> kMinibusRows{{
    "................................",
    "................................",
    "................................",
    "................................",
    "........KKKKKKKKKKKKKKKKKKKKK...",
    ".......K.....................K..",
    ".....KK.......................K.",
    "....KKKKKKKKKKKKKKKKKKKKKKKKKKK.",
    "....K.......KSK....KSK....KSSSK.",
    "....K.......KSK....KSK....KSSSK.",
    "....K.......KSK....KSK....KSSSK.",
    "....K.......KSK....KSK....KSSSK.",
    "....K.......KSK....KSK....KSSSK.",
    "....KKKKKKKKKKKKKKKKKKKKKKKKKKK.",
    "....KSSSSSSSKSSSSSSSKSSSSSSSSSK.",
    "....KSSSSSSSKSSSSSSSKSSSSSSSSSK.",
    "....K..SSS..KSSSSSSSKSSSSSSSSSK.",
    "....K..SSS..KSSSSSSSKSSSSSSSSSK.",
    "....KSKKKKKSKSSSSSSSKSSSSSSSSSK.",
    "....KSSSSSSSKSSSSSSSKSSSSSSSSSK.",
    "....KKKKKKKKKSSSSSSSKSSSSSSSSSK.",
    "....KKKKKKKKKKKKKKKKKKKKKKKKKKK.",
    ".....KKKK.....KKKK.......KKKK...",
    ".....KSSK.....KSSK.......KSSK...",
    ".....KSSK.....KSSK.......KSSK...",
    "......KK.......KK.........KK....",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
}};

} // namespace

QImage FolderGlyph()
{
    return Paint(kFolderPalette, kFolderRows, true);
}

QImage CheckGlyph()
{
    return Paint(kCheckPalette, kCheckRows, true);
}

QImage MinibusImage()
{
    return Paint(kStandardPalette, kMinibusRows, false);
}

QIcon MinibusIcon()
{
    return QIcon(QPixmap::fromImage(MinibusImage()));
}

} // namespace vcl
