// Answers to the modal boxes that the Qt backend really shows, given while they are open.
#pragma once

#include "qt_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace qt_testing {

// Runs `answer` on the modal widget of type T once it is up.
template <class T> void WhenOpen(std::function<void(T&)> answer) {
    QTimer::singleShot(0, [answer] {
        T* box = nullptr;
        ProcessEventsUntil(
            [&] { return (box = qobject_cast<T*>(QApplication::activeModalWidget())) != nullptr; });
        ASSERT_NE(box, nullptr) << "no modal box came up";
        answer(*box);
    });
}

// While it lives, notes the text of every message box that is shown and closes the box with its
// first button, however many come up and whenever they do.
class MessageBoxAnswers : public QObject {
public:
    MessageBoxAnswers() { QCoreApplication::instance()->installEventFilter(this); }
    ~MessageBoxAnswers() override { QCoreApplication::instance()->removeEventFilter(this); }

    const QStringList& Texts() const { return texts_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                texts_.push_back(box->text());
                // Pressed from the box's own loop, which runs once the box is shown.
                QTimer::singleShot(0, box, [box] { box->buttons().front()->click(); });
            }
        return QObject::eventFilter(watched, event);
    }

private:
    QStringList texts_;
};

} // namespace qt_testing
