#include "app/AccessibleWidgets.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The children a user can perceive: shown, not windows of their own, not marked decorative.
QList<QWidget*> perceivableChildren(const QWidget* parent) {
    QList<QWidget*> out;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !widget->isHidden() &&
            !widget->property("accessibleDecorative").toBool())
            out.append(widget);
    }
    return out;
}

class ContainerAccessible : public QAccessibleWidget {
public:
    ContainerAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role) {}

    int childCount() const override { return perceivableChildren(widget()).size(); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = perceivableChildren(widget());
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return perceivableChildren(widget()).indexOf(static_cast<QWidget*>(child->object()));
    }
};

// The picture area is one picture: the video window inside it is that picture.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* viewerWidgets(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("CpreviewDlg"))
        return new ContainerAccessible(widget, QAccessible::Dialog);
    if (className == QLatin1String("CommandToolbar"))
        return new ContainerAccessible(widget, QAccessible::ToolBar);
    if (className == QLatin1String("PictureArea"))
        return new PictureAccessible(widget);
    // The recognised text is a document to read, not a filler around a text box.
    if (className == QLatin1String("ReadingView"))
        return new ContainerAccessible(widget, QAccessible::Document);
    return nullptr;
}

} // namespace

void InstallAccessibleWidgets() {
    static const bool installed = [] {
        QAccessible::installFactory(viewerWidgets);
        return true;
    }();
    (void)installed;
}
