#include "App/WMIcon.h"

namespace tessary {

const WMIcon& WMIcon::home()
{
    static const WMIcon icon("home");
    return icon;
}

const WMIcon& WMIcon::dictation()
{
    static const WMIcon icon("dictation");
    return icon;
}

const WMIcon& WMIcon::models()
{
    static const WMIcon icon("models");
    return icon;
}

const WMIcon& WMIcon::transcribe()
{
    static const WMIcon icon("transcribe");
    return icon;
}

const WMIcon& WMIcon::vocabulary()
{
    static const WMIcon icon("vocabulary");
    return icon;
}

const WMIcon& WMIcon::replacements()
{
    static const WMIcon icon("replacements");
    return icon;
}

const WMIcon& WMIcon::history()
{
    static const WMIcon icon("history");
    return icon;
}

const WMIcon& WMIcon::cleanup()
{
    static const WMIcon icon("cleanup");
    return icon;
}

const WMIcon& WMIcon::modes()
{
    static const WMIcon icon("modes");
    return icon;
}

const WMIcon& WMIcon::advanced()
{
    static const WMIcon icon("advanced");
    return icon;
}

const WMIcon& WMIcon::updates()
{
    static const WMIcon icon("updates");
    return icon;
}

const WMIcon& WMIcon::bug()
{
    static const WMIcon icon("bug");
    return icon;
}

} // namespace tessary
