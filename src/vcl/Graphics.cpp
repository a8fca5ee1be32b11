/*
 * Chooses the font face, measures its line height and scales layout numbers and font size by the
 * same ratio. The face and the height are each worked out on first use and kept until the program
 * ends, so fonts installed later go unnoticed. Qt's font database needs the application object, so
 * that must exist before the first call.
 */
#include "vcl/Graphics.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace vcl {

QString DesignFamily()
{
    static const QString family = [] {
        const QString design = QString::fromLatin1(kDesignFace);
        if (QFontDatabase::hasFamily(design))
            return design;
        // A face that carries Cyrillic, in order of preference.
        for (const char* face : {"DejaVu Sans", "Liberation Sans", "FreeSans"}) {
            const QString name = QString::fromLatin1(face);
            if (QFontDatabase::hasFamily(name))
                return name;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

namespace {

QFont UnscaledFont(int pixels, bool bold)
{
    QFont font(DesignFamily());
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// Rounds value * numerator / denominator to the nearest integer, halves away from zero.
int MulDiv(int value, int numerator, int denominator)
{
    // The product is taken in 64 bits, so it cannot overflow. Half the denominator, which must be
    // positive, is added away from zero before the division truncates: 11 * 15 / 13 becomes (165 +
    // 6) / 13 = 13, and -11 gives -13.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

int DesignTextHeight()
{
    // Measured on the unscaled font, because DesignFont calls Scaled, which calls this function.
    static const int height = QFontMetrics(UnscaledFont(kDesignFontPixels, false)).height();
    return height;
}

int Scaled(int value)
{
    const int measured = DesignTextHeight();
    return measured == kDesignTextHeight ? value : MulDiv(value, measured, kDesignTextHeight);
}

QRect Scaled(int left, int top, int width, int height)
{
    // Each number is rounded by itself, so edges can differ by a pixel: at a text height of 15,
    // left 3 and width 3 end at 3 + 3 = 6, while 6 scales to 7.
    return QRect(Scaled(left), Scaled(top), Scaled(width), Scaled(height));
}

QFont DesignFont(bool bold)
{
    return UnscaledFont(Scaled(kDesignFontPixels), bold);
}

} // namespace vcl
