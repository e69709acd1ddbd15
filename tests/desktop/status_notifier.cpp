// A D-Bus tray host of the tests' own, over the public StatusNotifierItem and dbusmenu protocols:
//   status_notifier watch FILE          owns org.kde.StatusNotifierWatcher, says a host is
//                                       registered, and appends each item that registers to
//                                       FILE (its bus name, one a line); prints "ready" first
//   status_notifier activate SERVICE    the host's left click: the item's Activate(0, 0)
//   status_notifier menu SERVICE        the labels of the item's menu, one a line
//   status_notifier click SERVICE LABEL a click on the menu item of that label
// Exits non-zero, with the reason on standard error, when a call fails.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

// Interface names used in three roles: kWatcher is the bus name the watch mode owns, while kItem
// and kMenu are the interfaces of the item and menu calls, and kItem is also passed to
// Properties.Get.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenu = QStringLiteral("com.canonical.dbusmenu");

// The watcher that main exports at /StatusNotifierWatcher with ExportAllSlots and
// ExportAllProperties, so its Q_PROPERTYs become D-Bus properties and its public slots become
// D-Bus methods, under the interface that Q_CLASSINFO names.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    explicit Watcher(QString file) : m_file(std::move(file)) {}
    // Always true: this process acts as the host, so no other host has to register.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }

public slots:
    // Items call this over D-Bus with their bus name. The file is opened in Append mode on every
    // call and closed when `out` leaves scope, so earlier lines stay and a reader sees each name
    // as soon as it is written. If the file cannot be opened, the name is still listed in m_items
    // but not written. A name that registers twice is kept and written twice.
    void RegisterStatusNotifierItem(const QString& service)
    {
        m_items << service;
        QFile out(m_file);
        if (out.open(QIODevice::Append)) out.write(service.toUtf8() + '\n');
    }
    // Accepted and ignored; no other host is tracked.
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QString m_file;
    QStringList m_items;
};

// Returns 1 so that callers can return fail(...) directly as the exit status.
int fail(const QString& why)
{
    std::fprintf(stderr, "status_notifier: %s\n", qPrintable(why));
    return 1;
}

// A blocking call on the session bus. The result is either the reply or an error message, so every
// caller checks type() against ReplyMessage.
QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

// The item's menu: its object path, from the item's Menu property.
QString menuPath(const QString& service, QString* why)
{
    // Properties.Get on /StatusNotifierItem for the item's Menu. On error, `why` gets the bus
    // error text and an empty path is returned, which menuItems reports as "no menu".
    const QDBusMessage reply = call(service, QStringLiteral("/StatusNotifierItem"),
                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {kItem, QStringLiteral("Menu")});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        *why = reply.errorMessage();
        return {};
    }
    // Get answers with a variant, so the first argument is unwrapped from QDBusVariant to an
    // object path. A value that is not an object path yields a default path, whose path() is
    // empty.
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst())
        .variant()
        .value<QDBusObjectPath>()
        .path();
}

// One top-level menu entry. Its id is what Event sends back to the menu to click it.
struct MenuItem {
    int id = 0;
    QString label;
};

// The top items of GetLayout's (ia{sv}av) tree, with their labels as shown (no mnemonic marks).
QList<MenuItem> topItems(const QDBusArgument& layout)
{
    QList<MenuItem> items;
    int rootId = 0;
    QVariantMap rootProperties;
    // The root is (ia{sv}av): its id, its properties, then an array of children, each wrapped in a
    // variant.
    layout.beginStructure();
    layout >> rootId >> rootProperties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument childArgument = qvariant_cast<QDBusArgument>(child.variant());
        MenuItem item;
        QVariantMap properties;
        // Only each child's id and properties are read; its own array of children is never read,
        // so submenu entries are not listed.
        childArgument.beginStructure();
        childArgument >> item.id >> properties;
        childArgument.endStructure();
        // Every underscore is removed, so "_Quit" gives "Quit".
        item.label = properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('_'));
        // Separators are dropped, so they never show up as empty lines or match a LABEL.
        if (properties.value(QStringLiteral("type")).toString() != QLatin1String("separator"))
            items << item;
    }
    layout.endArray();
    layout.endStructure();
    return items;
}

// Returns 0 with items and path filled in, or fail's 1 after printing the reason. The path is
// handed back so that click can send Event to the same menu object.
int menuItems(const QString& service, QList<MenuItem>* items, QString* path)
{
    QString why;
    *path = menuPath(service, &why);
    if (path->isEmpty()) return fail(QStringLiteral("no menu: ") + why);
    // As a host does before it shows the menu.
    call(service, *path, kMenu, QStringLiteral("AboutToShow"), {0});
    const QDBusMessage reply =
        call(service, *path, kMenu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return fail(QStringLiteral("GetLayout: ") + reply.errorMessage());
    *items = topItems(qvariant_cast<QDBusArgument>(reply.arguments().at(1)));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // args.value(1) is empty when no mode is given, which falls through to the usage message.
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    if (!QDBusConnection::sessionBus().isConnected()) return fail(QStringLiteral("no session bus"));
    if (mode == QLatin1String("watch") && args.size() == 3) {
        // The watcher lives on main's stack for the whole of app.exec(), so the registered object
        // stays valid while the bus calls it.
        Watcher watcher(args.at(2));
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object is exported before the name is claimed, so an item that sees the watcher name
        // appear can call it at once.
        if (!bus.registerObject(
                QStringLiteral("/StatusNotifierWatcher"), &watcher,
                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties))
            return fail(QStringLiteral("cannot register the watcher object"));
        if (!bus.registerService(kWatcher)) return fail(QStringLiteral("cannot own ") + kWatcher);
        // Printed and flushed only after the name is owned, so a test that waits for "ready" knows
        // that registrations will reach this process.
        std::printf("ready\n");
        std::fflush(stdout);
        // There is no quit path: the watcher runs until it is killed.
        return app.exec();
    }
    if (mode == QLatin1String("activate") && args.size() == 3) {
        // The two ints go out as int32, matching Activate's (ii) signature.
        const QDBusMessage reply = call(args.at(2), QStringLiteral("/StatusNotifierItem"), kItem,
                                        QStringLiteral("Activate"), {0, 0});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return fail(QStringLiteral("Activate: ") + reply.errorMessage());
        return 0;
    }
    if ((mode == QLatin1String("menu") && args.size() == 3) ||
        (mode == QLatin1String("click") && args.size() == 4)) {
        QList<MenuItem> items;
        QString path;
        // A nonzero status means menuItems has already printed its reason.
        if (const int status = menuItems(args.at(2), &items, &path)) return status;
        if (mode == QLatin1String("menu")) {
            QTextStream out(stdout);
            for (const MenuItem& item : items) out << item.label << '\n';
            return 0;
        }
        // Only the first top-level entry whose shown label equals LABEL exactly is clicked.
        for (const MenuItem& item : items) {
            if (item.label != args.at(3)) continue;
            // Event(id, "clicked", a variant holding 0, timestamp); 0u makes the timestamp a
            // uint32, as the (isvu) signature needs.
            const QDBusMessage reply = call(args.at(2), path, kMenu, QStringLiteral("Event"),
                                            {item.id, QStringLiteral("clicked"),
                                             QVariant::fromValue(QDBusVariant(QVariant(0))), 0u});
            if (reply.type() != QDBusMessage::ReplyMessage)
                return fail(QStringLiteral("Event: ") + reply.errorMessage());
            return 0;
        }
        return fail(QStringLiteral("no menu item ") + args.at(3));
    }
    // Reached for any other mode or for a wrong number of arguments.
    return fail(
        QStringLiteral("usage: watch FILE | activate SERVICE | menu SERVICE | "
                       "click SERVICE LABEL"));
}

#include "status_notifier.moc"
