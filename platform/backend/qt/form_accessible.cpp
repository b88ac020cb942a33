#include "form_accessible.h"

#include "form_window.h"
#include "forms.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>

namespace vcl::qt {

namespace {

class FormAccessible : public QAccessibleWidget {
public:
    FormAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + (openMenu() != nullptr ? 1 : 0);
    }

    QAccessibleInterface* child(int index) const override {
        const int controls = QAccessibleWidget::childCount();
        if (index < controls) return QAccessibleWidget::child(index);
        QMenu* menu = index == controls ? openMenu() : nullptr;
        return menu == nullptr ? nullptr : QAccessible::queryAccessibleInterface(menu);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (QMenu* menu = openMenu(); menu != nullptr && child != nullptr && child->object() == menu)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    // Qt leaves menus out of a widget's children; a pop-up menu opened by the form is parented to it.
    QMenu* openMenu() const {
        for (QMenu* menu : widget()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            if (menu->isVisible()) return menu;
        return nullptr;
    }
};

QAccessibleInterface* describeForm(const QString& /*className*/, QObject* object) {
    auto* window = dynamic_cast<FormWindow*>(object);
    if (window == nullptr) return nullptr;
    const bool mainForm = Application != nullptr && Application->MainForm() == &window->Form();
    // Qt's accessibility keeps the interface in its cache and deletes it with the window.
    return new FormAccessible(window, mainForm ? QAccessible::Window : QAccessible::Dialog);
}

} // namespace

void DescribeFormWindowsToScreenReaders() {
    // Qt keeps one list of factories for the process: the form windows' is added to it once.
    static const bool installed = [] {
        QAccessible::installFactory(describeForm);
        return true;
    }();
    (void)installed;
}

} // namespace vcl::qt
