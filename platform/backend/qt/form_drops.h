// Files dragged from a file manager onto a form's window. A drop is posted to the form's window as
// the shell posts WM_DROPFILES, so it is read once the file manager's drag has ended.
#pragma once

class QDropEvent;
class QObject;

namespace vcl {
class TForm;
}

namespace vcl::qt {

// A drag that carries local files may be dropped (enter and move events are drop events too).
void AcceptFileDrag(QDropEvent& event);
// Posts the drop to the form's window; a name that the code page cannot hold is refused with a
// message shown once the drop event has returned (with `context`, which must outlive the event).
void PostFileDrop(TForm& form, QDropEvent& event, QObject& context);

} // namespace vcl::qt
