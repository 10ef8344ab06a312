#pragma once
// The text and value kinds (number, ASCII text, time, table, dynamic text, pre-show box, text
// edit): a record's fields unpacked into the kind's property dialog members, and the members
// packed back into the record after OK. Creation runs the dialog preset with the click point and
// the kind's default name and packs a zeroed record; editing unpacks, runs and packs on OK.

#include <QPoint>

#include <memory>

class CDrawTypeGraph;
class CShuzhiShuruXianshiDlg;
class CASCIIShuruXianshiDlg;
class CShijianXianshiDlg;
class CLiebiaoShuruXianshiDlg;
class CGBKShuruXianshiDlg;
class CYuxiankuangDlg;
class CWenbenBianjiDlg;

namespace editor
{

void UnpackNumber(const CDrawTypeGraph &g, CShuzhiShuruXianshiDlg &dlg);
void PackNumber(const CShuzhiShuruXianshiDlg &dlg, CDrawTypeGraph &g);
void UnpackAscii(const CDrawTypeGraph &g, CASCIIShuruXianshiDlg &dlg);
void PackAscii(const CASCIIShuruXianshiDlg &dlg, CDrawTypeGraph &g);
void UnpackTime(const CDrawTypeGraph &g, CShijianXianshiDlg &dlg);
void PackTime(const CShijianXianshiDlg &dlg, CDrawTypeGraph &g);
void UnpackTable(const CDrawTypeGraph &g, CLiebiaoShuruXianshiDlg &dlg);
void PackTable(const CLiebiaoShuruXianshiDlg &dlg, CDrawTypeGraph &g);
void UnpackDynamicText(const CDrawTypeGraph &g, CGBKShuruXianshiDlg &dlg);
void PackDynamicText(const CGBKShuruXianshiDlg &dlg, CDrawTypeGraph &g);
void UnpackPreshowBox(const CDrawTypeGraph &g, CYuxiankuangDlg &dlg);
void PackPreshowBox(const CYuxiankuangDlg &dlg, CDrawTypeGraph &g);
void UnpackTextEdit(const CDrawTypeGraph &g, CWenbenBianjiDlg &dlg);
void PackTextEdit(const CWenbenBianjiDlg &dlg, CDrawTypeGraph &g);

// Presets a new control's dialog: position and default name (the time dialog has no name).
void PresetNumber(CShuzhiShuruXianshiDlg &dlg, QPoint at);
void PresetAscii(CASCIIShuruXianshiDlg &dlg, QPoint at);
void PresetTime(CShijianXianshiDlg &dlg, QPoint at);
void PresetTable(CLiebiaoShuruXianshiDlg &dlg, QPoint at);
void PresetDynamicText(CGBKShuruXianshiDlg &dlg, QPoint at);
void PresetPreshowBox(CYuxiankuangDlg &dlg, QPoint at);
void PresetTextEdit(CWenbenBianjiDlg &dlg, QPoint at);

// Installs create and edit of the seven kinds in the widget kind registry.
void RegisterTextKinds();

} // namespace editor
