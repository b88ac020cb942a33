// The Qt 6 Widgets backend.
