#pragma once

#include <QColor>

#include <cstdlib>
#include <ostream>

namespace tessary::testing {

// Two colours whose channels differ by at most `tolerance` (antialiasing and rounding).
inline bool nearColor(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace tessary::testing

QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& color, std::ostream* out)
{
    *out << color.name().toStdString();
}
QT_END_NAMESPACE
