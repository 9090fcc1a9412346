#include "Theme/SVGPath.h"

#include "Theme/SVGArc.h"
#include "Theme/SVGPathScanner.h"

#include <atomic>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

namespace tessary {

namespace {

std::mutex cacheMutex;
std::map<std::string, QPainterPath, std::less<>> cache;
std::atomic<std::uint64_t> parses { 0 };

// The state of one parse: the path so far, the current point, the subpath's start and the control point
// that a following smooth curve reflects.
class PathBuilder {
public:
    explicit PathBuilder(std::string_view text)
        : scanner_(text)
    {
    }

    QPainterPath build()
    {
        char previous = ' ';
        while (!scanner_.atEnd()) {
            auto command = scanner_.letter();
            if (!command) {
                // A number without a letter repeats the previous command; a move repeats as a line.
                if (previous == ' ' || previous == 'Z' || previous == 'z') {
                    break;
                }
                command = previous == 'M' ? 'L' : previous == 'm' ? 'l' : previous;
            }
            if (!step(*command)) {
                break;
            }
            previous = *command;
        }
        return std::move(path_);
    }

private:
    // Runs one command; false when the parse ends here.
    bool step(char command)
    {
        bool relative = command >= 'a' && command <= 'z';
        char upper = relative ? static_cast<char>(command - 'a' + 'A') : command;
        QPointF origin = relative ? current_ : QPointF();
        bool ok = false;
        switch (upper) {
        case 'M':
            ok = moveTo(origin);
            break;
        case 'L':
            ok = lineTo(origin);
            break;
        case 'H':
            ok = horizontal(relative);
            break;
        case 'V':
            ok = vertical(relative);
            break;
        case 'C':
            ok = cubic(origin);
            break;
        case 'S':
            ok = smoothCubic(origin);
            break;
        case 'Q':
            ok = quadratic(origin);
            break;
        case 'T':
            ok = smoothQuadratic(origin);
            break;
        case 'A':
            ok = arc(origin);
            break;
        case 'Z':
            ok = close();
            break;
        default:
            return false;
        }
        if (upper != 'C' && upper != 'S') {
            cubicControl_.reset();
        }
        if (upper != 'Q' && upper != 'T') {
            quadraticControl_.reset();
        }
        return ok;
    }

    std::optional<QPointF> point(QPointF origin)
    {
        auto x = scanner_.number();
        if (!x) {
            return std::nullopt;
        }
        auto y = scanner_.number();
        if (!y) {
            return std::nullopt;
        }
        return origin + QPointF(*x, *y);
    }

    bool moveTo(QPointF origin)
    {
        auto to = point(origin);
        if (!to) {
            return false;
        }
        path_.moveTo(*to);
        current_ = start_ = *to;
        return true;
    }

    bool lineTo(QPointF origin)
    {
        auto to = point(origin);
        if (!to) {
            return false;
        }
        path_.lineTo(*to);
        current_ = *to;
        return true;
    }

    bool horizontal(bool relative)
    {
        auto x = scanner_.number();
        if (!x) {
            return false;
        }
        current_.setX(relative ? current_.x() + *x : *x);
        path_.lineTo(current_);
        return true;
    }

    bool vertical(bool relative)
    {
        auto y = scanner_.number();
        if (!y) {
            return false;
        }
        current_.setY(relative ? current_.y() + *y : *y);
        path_.lineTo(current_);
        return true;
    }

    bool cubic(QPointF origin)
    {
        auto first = point(origin);
        auto second = first ? point(origin) : std::nullopt;
        return second && cubicTo(*first, *second, origin);
    }

    bool smoothCubic(QPointF origin)
    {
        QPointF first = cubicControl_ ? 2 * current_ - *cubicControl_ : current_;
        auto second = point(origin);
        return second && cubicTo(first, *second, origin);
    }

    bool cubicTo(QPointF first, QPointF second, QPointF origin)
    {
        auto to = point(origin);
        if (!to) {
            return false;
        }
        path_.cubicTo(first, second, *to);
        cubicControl_ = second;
        current_ = *to;
        return true;
    }

    bool quadratic(QPointF origin)
    {
        auto control = point(origin);
        return control && quadraticTo(*control, origin);
    }

    bool smoothQuadratic(QPointF origin)
    {
        return quadraticTo(quadraticControl_ ? 2 * current_ - *quadraticControl_ : current_, origin);
    }

    bool quadraticTo(QPointF control, QPointF origin)
    {
        auto to = point(origin);
        if (!to) {
            return false;
        }
        path_.quadTo(control, *to);
        quadraticControl_ = control;
        current_ = *to;
        return true;
    }

    bool arc(QPointF origin)
    {
        double values[5];
        for (double& value : values) {
            auto number = scanner_.number();
            if (!number) {
                return false;
            }
            value = *number;
        }
        auto to = point(origin);
        if (!to) {
            return false;
        }
        SVGArc { current_, *to, values[0], values[1], values[2] * std::numbers::pi / 180, values[3] != 0,
            values[4] != 0 }
            .appendTo(path_);
        current_ = *to;
        return true;
    }

    bool close()
    {
        path_.closeSubpath();
        current_ = start_;
        return true;
    }

    SVGPathScanner scanner_;
    QPainterPath path_;
    QPointF current_;
    QPointF start_;
    std::optional<QPointF> cubicControl_;
    std::optional<QPointF> quadraticControl_;
};

} // namespace

QPainterPath SVGPath::parse(std::string_view text)
{
    {
        std::lock_guard lock(cacheMutex);
        if (auto found = cache.find(text); found != cache.end()) {
            return found->second;
        }
    }
    QPainterPath path = parseUncached(text);
    std::lock_guard lock(cacheMutex);
    cache.insert_or_assign(std::string(text), path);
    return path;
}

std::uint64_t SVGPath::parsesPerformed()
{
    return parses.load();
}

QPainterPath SVGPath::parseUncached(std::string_view text)
{
    ++parses;
    QPainterPath path = PathBuilder(text).build();
    // A path computes its bounds lazily into data that its copies share; computing them here keeps copies
    // handed to other threads read-only.
    path.boundingRect();
    path.controlPointRect();
    return path;
}

} // namespace tessary
