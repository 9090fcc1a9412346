#pragma once

// xcb's XKB protocol header names a structure member `explicit`, a keyword of C++: it is renamed while the
// header is read. Include it only through this header.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit
