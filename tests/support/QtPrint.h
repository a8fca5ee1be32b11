#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdio>
#include <ostream>

// How GoogleTest prints Qt's strings in failures: quoted text with control
// characters escaped, instead of the bytes of each element. Every test source
// gets this header, so that each value prints the same way everywhere.

inline void PrintTo(QChar c, std::ostream* os)
{
    const char16_t u = c.unicode();
    char escaped[8];
    if (u == u'\n')
        *os << "\\n";
    else if (u == u'\r')
        *os << "\\r";
    else if (u == u'\t')
        *os << "\\t";
    else if (u == u'"' || u == u'\\')
        *os << '\\' << static_cast<char>(u);
    else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || c.isSurrogate()) {
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(u));
        *os << escaped;
    } else
        *os << QString(c).toStdString();
}

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << "u\"";
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A pair of surrogates is one character.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            *os << text.mid(i, 2).toStdString();
            ++i;
        } else {
            PrintTo(text[i], os);
        }
    }
    *os << '"';
}

// Bytes are shown as ASCII where printable, all others as \xNN: a byte's meaning
// depends on its code page.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"';
    char escaped[8];
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\')
            *os << '\\' << ch;
        else if (b >= 0x20 && b < 0x7F)
            *os << ch;
        else {
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            *os << escaped;
        }
    }
    *os << '"';
}
