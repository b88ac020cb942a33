/*
 * Turns a Qt drop into a WM_DROPFILES message for the form. The names are converted first, then
 * stored under a drop handle, and the handle is posted; the event is accepted only once the post
 * has succeeded, and each earlier way out ignores it.
 */
#include "form_drops.h"

#include "dispatch.h"
#include "dropped_files.h"
#include "forms.h"
#include "shell/drop.h"
#include "sysutils.h"
#include "win16.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <cerrno>
#include <cstdio>

namespace vcl::qt {

void AcceptFileDrag(QDropEvent& event) {
    if (CarriesLocalFiles(event.mimeData())) event.acceptProposedAction();
}

void PostFileDrop(TForm& form, QDropEvent& event, QObject& context) {
    DroppedFiles dropped = DroppedFilesOf(event.mimeData());
    if (dropped.unrepresentable) {
        // Destroying `context` before the timer fires cancels the call, which holds only a
        // reference to the form.
        event.ignore();
        // Shown once the drop event has returned: the file manager's drag ends first, and is not
        // left waiting on a modal box.
        QTimer::singleShot(0, &context, [&form] {
            Guarded(
                [] { throw Exception(ProgramText("Messages", "このファイル名には使えない文字があります")); },
                &form);
        });
        return;
    }
    if (dropped.names.empty()) return event.ignore();
    const QPoint at = event.position().toPoint();
    const win16::HDROP drop =
        win16::CreateDrop(std::move(dropped.names),
                          win16::POINT{static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y())});
    if (drop == win16::HDROP{}) {
        std::fprintf(stderr, "%s: too many drops are waiting to be read; this one is refused\n",
                     program_invocation_short_name);
        return event.ignore();
    }
    if (!win16::PostMessage(form.Handle(), win16::WM_DROPFILES, static_cast<win16::WPARAM>(drop), 0)) {
        // No message carries the handle now, so nobody would read and release it later.
        win16::DragFinish(drop);
        return event.ignore();
    }
    event.acceptProposedAction();
}

} // namespace vcl::qt
