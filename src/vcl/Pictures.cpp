#include "vcl/Pictures.h"

#include <QPixmap>

namespace vcl {
namespace {

// The pictures as XPM: a header line (width, height, colours, one letter a pixel),
// a line per palette entry in palette order, then the rows of pixels.

// White, near-white (the background), yellow, grey, black.
const char* const kFolder[] = {
    "16 16 5 1",
    "W c #FFFFFF",
    ". c #FFF8FF",
    "Y c #FFF800",
    "G c #BFB8BF",
    "K c #000000",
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
};

// Black, white, grey (the background) and thirteen greens.
const char* const kCheck[] = {
    "16 16 16 1",
    "K c #000000",
    "W c #FFFFFF",
    ". c #D4D0C8",
    "a c #D0F8D0",
    "b c #B8F0B8",
    "c c #A0E8A0",
    "d c #88E088",
    "e c #70D470",
    "f c #58C858",
    "g c #40BC40",
    "h c #28B028",
    "i c #18A018",
    "j c #108C10",
    "k c #087808",
    "l c #006400",
    "m c #004800",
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
};

// The standard 16-colour palette; the minibus uses black, silver and white.
const char* const kMinibus[] = {
    "32 32 16 1",
    "K c #000000",
    "1 c #800000",
    "2 c #008000",
    "3 c #808000",
    "4 c #000080",
    "5 c #800080",
    "6 c #008080",
    "S c #C0C0C0",
    "8 c #808080",
    "9 c #FF0000",
    "A c #00FF00",
    "B c #FFFF00",
    "C c #0000FF",
    "D c #FF00FF",
    "E c #00FFFF",
    ". c #FFFFFF",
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
};

// A glyph draws the colour of its lower-left pixel transparent; the palette keeps
// that colour.
QImage Glyph(const char* const xpm[])
{
    QImage image(xpm);
    const int background = image.pixelIndex(0, image.height() - 1);
    const QRgb colour = image.color(background);
    image.setColor(background, qRgba(qRed(colour), qGreen(colour), qBlue(colour), 0));
    return image;
}

} // namespace

QImage FolderGlyph()
{
    return Glyph(kFolder);
}

QImage CheckGlyph()
{
    return Glyph(kCheck);
}

QImage MinibusImage()
{
    return QImage(kMinibus);
}

QIcon MinibusIcon()
{
    return QIcon(QPixmap::fromImage(MinibusImage()));
}

} // namespace vcl
