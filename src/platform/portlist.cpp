/*
 * Fills a combo box from a single port enumeration, so an item's index also finds its number in
 * the returned list.
 */
#include "platform/portlist.h"

#include "platform/serial.h"

#include <QComboBox>
#include <QDir>

namespace platform {

QList<unsigned> FillComPortList(QComboBox *list)
{
    const QList<unsigned> ports = EnumComPorts();
    list->clear();
    for (unsigned port : ports) {
        list->addItem(comPortName(port));
        list->setItemData(list->count() - 1, QDir::toNativeSeparators(comPortDevice(port)), Qt::ToolTipRole);
    }
    // With no ports found, -1 leaves nothing selected.
    list->setCurrentIndex(ports.isEmpty() ? -1 : 0);
    return ports;
}

} // namespace platform
