#pragma once

#include <QUuid>

#include <string>

namespace tessary {

// A fresh random identifier in upper case without braces: the token that marks our own clipboard items and
// the identifier of a delivery.
inline std::string freshUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

} // namespace tessary
