#pragma once

#include <QIcon>
#include <QImage>

// The tool's pictures, drawn here pixel by pixel as XPM.
namespace vcl {

// Open folder, 16 by 16, five colours; its near-white background is transparent.
QImage FolderGlyph();

// Check mark, 16 by 16, sixteen colours; its grey background is transparent.
QImage CheckGlyph();

// Minibus, 32 by 32, in the standard 16-colour palette, no transparent pixel.
QImage MinibusImage();
QIcon MinibusIcon();

} // namespace vcl
