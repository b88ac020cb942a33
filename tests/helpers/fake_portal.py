#!/usr/bin/env python3
"""A desktop portal of the test's own on the session bus: org.freedesktop.portal.Settings with the
appearance group's color-scheme, read from VALUE_FILE. SIGHUP reads the file again and emits
SettingChanged; once the portal's name is owned, READY_FILE is written.

    fake_portal.py VALUE_FILE READY_FILE [--without-read-one]

--without-read-one offers only the older Read, which wraps the value in a second variant, as a
portal of before ReadOne does.
"""
import signal
import sys

from gi.repository import Gio, GLib

value_file, ready_file = sys.argv[1], sys.argv[2]
read_one = "--without-read-one" not in sys.argv[3:]

METHOD = """<method name="{}"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="v" direction="out"/></method>"""
XML = ("<node><interface name='org.freedesktop.portal.Settings'>" + METHOD.format("Read") +
       (METHOD.format("ReadOne") if read_one else "") +
       "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
       "<property name='version' type='u' access='read'/></interface></node>")


def current():
    with open(value_file) as f:
        return GLib.Variant("u", int(f.read().strip()))


def on_call(connection, sender, path, interface, method, parameters, invocation):
    group, key = parameters.unpack()
    if (group, key) != ("org.freedesktop.appearance", "color-scheme"):
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
        return
    value = current()
    if method == "Read":
        value = GLib.Variant("v", value)
    invocation.return_value(GLib.Variant("(v)", (value,)))


def on_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 2 if read_one else 1)


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object("/org/freedesktop/portal/desktop", info, on_call, on_property, None)

    def changed():
        connection.emit_signal(None, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                               "SettingChanged",
                               GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme", current())))
        return GLib.SOURCE_CONTINUE

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGHUP, changed)


def on_name(connection, name):
    with open(ready_file, "w") as f:
        f.write("ready\n")


loop = GLib.MainLoop()
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or GLib.SOURCE_REMOVE)
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 on_bus, on_name, lambda *_: loop.quit())
loop.run()
