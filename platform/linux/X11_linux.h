// The X11 connection of Qt's platform, for the few requests that Qt has no call for.
#pragma once

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

// Qt's connection to the X server; null when the program does not run on X11.
inline xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Asks for the atom of a name; XCB_ATOM_NONE when the server gives none. Ask for all the atoms
// first and take the answers afterwards, so that the server answers them in one go.
inline xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* connection, const char* name) {
    return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}
inline xcb_atom_t AtomAnswer(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace platform
