#!/usr/bin/env python3
# Launches desktop entries with GLib's own launcher (Gio.DesktopAppInfo.launch), one file or none,
# so that a test can set the arguments GLib gives beside those the bar gives. Each line of the list
# file is: the entry's path, the file's path (empty for none) and the record file for the launched
# program's $ZARVO_RECORD, each in hexadecimal (names may hold tabs and newlines), tab-separated.
# An entry GLib will not load or launch gets "<record>.refused" holding GLib's reason.
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def text(hexadecimal):
    return bytes.fromhex(hexadecimal).decode("utf-8")


def main(list_file):
    with open(list_file, encoding="ascii") as cases:
        for line in cases:
            entry, file, record = (text(field) for field in line.rstrip("\n").split("\t"))
            info = Gio.DesktopAppInfo.new_from_filename(entry)
            reason = None
            if info is None:
                reason = "not loaded"
            else:
                context = Gio.AppLaunchContext()
                context.setenv("ZARVO_RECORD", record)
                files = [Gio.File.new_for_path(file)] if file else []
                try:
                    info.launch(files, context)
                except GLib.Error as error:
                    reason = error.message
            if reason is not None:
                with open(record + ".refused", "w", encoding="utf-8") as out:
                    out.write(reason)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
