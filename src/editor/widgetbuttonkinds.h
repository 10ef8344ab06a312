#pragma once
// The button kinds (bit, word and function buttons, keys) and the picture and gauge kinds
// (progress bar, picture switch, pointer, waveform, QR code): a record's fields unpacked into
// the kind's property dialog members and packed back after OK, state pictures travelling as the
// state-pictures page's rows and the name slots of the record.

#include <QPoint>

class CDrawTypeGraph;
class CWeiAnniuDlg;
class CZiAnniuDlg;
class CGongnengAnniuDlg;
class CAnjianAnniuDlg;
class CZhuzhuangTuDlg;
class CTupianQiehuanDlg;
class CZhizhenKongDlg;
class CWaveXianshiDlg;
class CQRCodeDlg;

namespace editor
{

void UnpackBitButton(const CDrawTypeGraph &g, CWeiAnniuDlg &dlg);
void PackBitButton(const CWeiAnniuDlg &dlg, CDrawTypeGraph &g);
void UnpackWordButton(const CDrawTypeGraph &g, CZiAnniuDlg &dlg);
void PackWordButton(const CZiAnniuDlg &dlg, CDrawTypeGraph &g);
void UnpackFunctionButton(const CDrawTypeGraph &g, CGongnengAnniuDlg &dlg);
void PackFunctionButton(const CGongnengAnniuDlg &dlg, CDrawTypeGraph &g);
void UnpackKey(const CDrawTypeGraph &g, CAnjianAnniuDlg &dlg);
void PackKey(const CAnjianAnniuDlg &dlg, CDrawTypeGraph &g);

void UnpackProgressBar(const CDrawTypeGraph &g, CZhuzhuangTuDlg &dlg);
void PackProgressBar(const CZhuzhuangTuDlg &dlg, CDrawTypeGraph &g);
void UnpackPictureSwitch(const CDrawTypeGraph &g, CTupianQiehuanDlg &dlg);
void PackPictureSwitch(const CTupianQiehuanDlg &dlg, CDrawTypeGraph &g);
void UnpackPointer(const CDrawTypeGraph &g, CZhizhenKongDlg &dlg);
void PackPointer(const CZhizhenKongDlg &dlg, CDrawTypeGraph &g);
void UnpackWaveform(const CDrawTypeGraph &g, CWaveXianshiDlg &dlg);
void PackWaveform(const CWaveXianshiDlg &dlg, CDrawTypeGraph &g);
void UnpackQrCode(const CDrawTypeGraph &g, CQRCodeDlg &dlg);
void PackQrCode(const CQRCodeDlg &dlg, CDrawTypeGraph &g);

// Installs create and edit of the nine kinds in the widget kind registry.
void RegisterButtonAndPictureKinds();

} // namespace editor
