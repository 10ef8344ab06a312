#pragma once

// The port lists of the download, debugging and macro windows: "COM%d" items, each with the
// device it stands for on this machine as its tooltip.

#include <QList>

class QComboBox;

namespace platform {

// Empties list, adds one item per port of EnumComPorts (text "COM%d", tooltip the device path)
// and selects the first. Returns the port numbers in the order of the items.
QList<unsigned> FillComPortList(QComboBox *list);

} // namespace platform
