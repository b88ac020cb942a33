// The freedesktop portal's colour preference (color-scheme of org.freedesktop.appearance), where a
// portal runs on the session bus: asked without waiting (the answer comes through the event loop),
// then followed through the portal's SettingChanged signal. A portal that starts later is asked
// then; one that ends names nothing any more.
#pragma once

#include "desktop_colours.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QDBusServiceWatcher;

namespace vcl::qt {

// What a color-scheme value says: 1 prefers dark, 2 prefers light; 0 (no preference) and anything
// that is no such number name nothing. The value may come wrapped in variants (the portal's older
// Read wraps it twice).
ColourScheme SchemeOfPortalValue(const QVariant& value);

class PortalColourScheme : public QObject {
    Q_OBJECT

public:
    // Asks the portal of the session bus, if there is a bus; nothing when there is none.
    PortalColourScheme();
    ~PortalColourScheme() override;
    PortalColourScheme(const PortalColourScheme&) = delete;
    PortalColourScheme& operator=(const PortalColourScheme&) = delete;

    ColourScheme Current() const { return scheme_; }
    // The preference changed, or the portal came or went.
    std::function<void()> Changed;

private Q_SLOTS:
    // `signal` tells who sent it: only the portal is heard.
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value,
                        const QDBusMessage& signal);

private:
    // `readOne`: the portal's ReadOne; else its older Read, for a portal without ReadOne.
    void ask(bool readOne);
    void take(ColourScheme scheme);

    ColourScheme scheme_ = ColourScheme::Unnamed;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    unsigned asked_ = 0; // the latest question: an answer to an earlier one is stale
    QString owner_;      // the portal's unique name on the bus, once it answered or took its name
};

} // namespace vcl::qt
