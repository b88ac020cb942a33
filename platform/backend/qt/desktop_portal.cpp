#include "desktop_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace vcl::qt {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// A portal that does not answer within this long names nothing: the bar keeps what it has.
constexpr int kAnswerTimeoutMs = 5000;

} // namespace

ColourScheme SchemeOfPortalValue(const QVariant& value) {
    QVariant inner = value;
    // Read wraps the value in a second variant; nothing wraps it deeper.
    for (int depth = 0; depth < 3 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        inner = qvariant_cast<QDBusVariant>(inner).variant();
    if (inner.metaType() != QMetaType::fromType<uint>() && inner.metaType() != QMetaType::fromType<int>())
        return ColourScheme::Unnamed;
    switch (inner.toLongLong()) {
    case 1:
        return ColourScheme::Dark;
    case 2:
        return ColourScheme::Light;
    default:
        return ColourScheme::Unnamed;
    }
}

PortalColourScheme::PortalColourScheme() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Told when the portal's name gets an owner or loses it: adding the match waits for no reply.
    watcher_ = std::make_unique<QDBusServiceWatcher>(kService, bus, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
                     [this](const QString&, const QString&, const QString& owner) {
                         owner_ = owner;
                         if (owner.isEmpty())
                             take(ColourScheme::Unnamed);
                         else
                             ask(true);
                     });
    // The signal is taken from any sender, so that connecting asks the bus nothing (a connection to
    // a name would ask for its owner and wait); only the portal's owner is listened to. The slot is
    // found by its signature as the meta-object spells it, and only once QtDBus knows its argument
    // types: asking for one's signature registers them (until then, the first connection of a process
    // to a slot taking a variant is refused).
    QDBusMetaType::typeToSignature(QMetaType::fromType<QDBusVariant>());
    const QByteArray slot =
        QMetaObject::normalizedSignature(SLOT(settingChanged(QString, QString, QDBusVariant, QDBusMessage)));
    bus.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this, slot.constData());
    ask(true);
}

PortalColourScheme::~PortalColourScheme() = default;

void PortalColourScheme::ask(bool readOne) {
    QDBusMessage question = QDBusMessage::createMethodCall(
        kService, kPath, kInterface, readOne ? QStringLiteral("ReadOne") : QStringLiteral("Read"));
    question << kGroup << kKey;
    const unsigned asked = ++asked_;
    // Parented to this object: it goes with it, or once it has told the answer.
    auto* answer = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(question, kAnswerTimeoutMs), this);
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, this,
                     [this, readOne, asked](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         if (asked != asked_) return;
                         const QDBusPendingReply<QDBusVariant> reply = *call;
                         if (!reply.isError()) {
                             owner_ = reply.reply().service(); // the portal's unique name
                             return take(SchemeOfPortalValue(QVariant::fromValue(reply.value())));
                         }
                         // A portal of before ReadOne answers its older Read.
                         if (readOne && reply.error().type() == QDBusError::UnknownMethod) return ask(false);
                         take(ColourScheme::Unnamed);
                     });
}

void PortalColourScheme::settingChanged(const QString& group, const QString& key, const QDBusVariant& value,
                                        const QDBusMessage& signal) {
    if (owner_.isEmpty() || signal.service() != owner_ || group != kGroup || key != kKey) return;
    ++asked_; // what was asked before is older than this
    take(SchemeOfPortalValue(value.variant()));
}

void PortalColourScheme::take(ColourScheme scheme) {
    if (scheme == scheme_) return;
    scheme_ = scheme;
    if (Changed) Changed();
}

} // namespace vcl::qt
