"""What the window tests ask of an X server beyond xdotool, through libX11 and ctypes alone.

drop_files drops files on a window as a file manager does, through the XDND protocol (version
5): the source offers text/uri-list, moves over the target, drops, hands the list over through
the XdndSelection selection when the target asks for it, and waits for the target to say it has
finished (xdotool can move and click but cannot drag data). dialogs_of finds the windows that
stand for another, as a message box does for its program's window (xdotool's search by name
misses a name that is set as UTF-8 only)."""
import ctypes
import ctypes.util
import os
import time
import urllib.parse

CLIENT_MESSAGE = 33
SELECTION_REQUEST = 30
SELECTION_NOTIFY = 31
PROP_MODE_REPLACE = 0
XDND_VERSION = 5


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong),
                ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class Selection(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage),
                ("request", SelectionRequest), ("selection", Selection),
                ("pad", ctypes.c_long * 24)]


def _x11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                       ctypes.c_ulong]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_char_p,
                                    ctypes.c_int]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XGetTransientForHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    return x11


def dialogs_of(display_name, window):
    """The top-level windows that are transient for `window` (its dialogs and message boxes)."""
    x11 = _x11()
    dpy = x11.XOpenDisplay(display_name.encode())
    assert dpy, f"cannot open {display_name}"
    try:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not x11.XQueryTree(dpy, x11.XDefaultRootWindow(dpy), ctypes.byref(root),
                              ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
            return []
        found = []
        for i in range(count.value):
            owner = ctypes.c_ulong()
            if x11.XGetTransientForHint(dpy, children[i], ctypes.byref(owner)) and \
                    owner.value == int(window):
                found.append(children[i])
        if children:
            x11.XFree(children)
        return found
    finally:
        x11.XCloseDisplay(dpy)


def drop_files(display_name, target, paths, at=(10, 10), timeout=10.0):
    """Drops the files on window `target` at root point `at`. True when the target took them
    (it asked for the list and said it had finished); False when it refused the offer."""
    x11 = _x11()
    dpy = x11.XOpenDisplay(display_name.encode())
    assert dpy, f"cannot open {display_name}"
    try:
        atom = {name: x11.XInternAtom(dpy, name.encode(), 0) for name in (
            "XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop", "XdndFinished",
            "XdndLeave", "XdndSelection", "XdndActionCopy", "text/uri-list")}
        source = x11.XCreateSimpleWindow(dpy, x11.XDefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0)
        uri_list = "".join("file://" + urllib.parse.quote(os.path.abspath(p)) + "\r\n"
                           for p in paths).encode()
        x11.XSetSelectionOwner(dpy, atom["XdndSelection"], source, 0)

        def send(kind, *data):
            event = Event()
            event.client.type = CLIENT_MESSAGE
            event.client.window = int(target)
            event.client.message_type = atom[kind]
            event.client.format = 32
            for i, value in enumerate(data):
                event.client.data[i] = value
            assert x11.XSendEvent(dpy, int(target), 0, 0, ctypes.byref(event)) != 0
            x11.XFlush(dpy)

        def wait_for(wanted):
            """Serves the selection while waiting for a client message of the kind wanted."""
            deadline = time.monotonic() + timeout
            event = Event()
            while time.monotonic() < deadline:
                if x11.XPending(dpy) == 0:
                    time.sleep(0.01)
                    continue
                x11.XNextEvent(dpy, ctypes.byref(event))
                if event.type == SELECTION_REQUEST:
                    request = event.request
                    x11.XChangeProperty(dpy, request.requestor, request.property,
                                        request.target, 8, PROP_MODE_REPLACE, uri_list,
                                        len(uri_list))
                    reply = Event()
                    reply.selection.type = SELECTION_NOTIFY
                    reply.selection.requestor = request.requestor
                    reply.selection.selection = request.selection
                    reply.selection.target = request.target
                    reply.selection.property = request.property
                    reply.selection.time = request.time
                    x11.XSendEvent(dpy, request.requestor, 0, 0, ctypes.byref(reply))
                    x11.XFlush(dpy)
                elif event.type == CLIENT_MESSAGE and event.client.message_type == atom[wanted]:
                    return event.client
            raise AssertionError(f"no {wanted} from the window within {timeout} s")

        send("XdndEnter", source, XDND_VERSION << 24, atom["text/uri-list"], 0, 0)
        send("XdndPosition", source, 0, (at[0] << 16) | at[1], 0, atom["XdndActionCopy"])
        status = wait_for("XdndStatus")
        if not status.data[1] & 1:
            send("XdndLeave", source)
            return False
        send("XdndDrop", source, 0, 0)
        wait_for("XdndFinished")
        x11.XDestroyWindow(dpy, source)
        return True
    finally:
        x11.XCloseDisplay(dpy)
