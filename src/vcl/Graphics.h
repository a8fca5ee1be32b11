#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

// Colours, the design font and the layout scale of the tool's windows.
namespace vcl {

// A colour number as the form stores it: 0x00BBGGRR.
inline QColor ColorFromBgr(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The system colours, as the classic desktop scheme gives them.
inline const QColor clBtnFace = QColor(212, 208, 200);
inline const QColor clInfoBk = QColor(255, 255, 225);
inline const QColor clWindowText = QColor(0, 0, 0);
inline const QColor clWindow = QColor(255, 255, 255);
inline const QColor clBtnShadow = QColor(128, 128, 128);
inline const QColor clBtnHighlight = QColor(255, 255, 255);
inline const QColor clWindowFrame = QColor(0, 0, 0);
// Named colours.
inline const QColor clMoneyGreen = QColor(192, 220, 192);
inline const QColor clGreen = QColor(0, 128, 0);
inline const QColor clOlive = QColor(128, 128, 0);

// The face every window text is designed in, and its height in pixels.
inline constexpr const char* kDesignFace = "MS Sans Serif";
inline constexpr int kDesignFontPixels = 11;
// The text height the layout numbers were measured at.
inline constexpr int kDesignTextHeight = 13;

// The design face where installed, otherwise a face with Cyrillic letters.
QString DesignFamily();

// The design font at the layout scale, regular or bold.
QFont DesignFont(bool bold = false);

// The height of a text line in the design font before scaling.
int DesignTextHeight();

// Layout numbers at this screen: scaled by the measured text height against 13.
int Scaled(int value);
QRect Scaled(int left, int top, int width, int height);

} // namespace vcl
