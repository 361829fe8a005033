#pragma once
// The analyzer's chart area: its tool bar, the folder pie and the drive bars, the slice
// list and the side panel's captions, the switch that has the chart follow every move,
// and the buttons that collapse the area and the side panel.
#include <functional>
#include <string>

#include "analyzer/space_chart.h"
#include "toolkit/chart.h"
#include "toolkit/control.h"
#include "toolkit/file_dialog.h"
#include "toolkit/form.h"
#include "toolkit/paint_box.h"
#include "toolkit/spin_edit.h"
#include "toolkit/splitter.h"

class TDisk;

class ChartPanel {
public:
    explicit ChartPanel(toolkit::Form& form);
    ChartPanel(const ChartPanel&) = delete;
    ChartPanel& operator=(const ChartPanel&) = delete;

    // The folder bar's collapse button and chart switch.
    toolkit::Button ToolButton6;
    toolkit::CheckBox cbShowChart;
    // The bar above the area that the user drags to share the height with the list.
    toolkit::Splitter SplitterDirInfo;
    // The area, its tool bar, where the charts sit, and the side panel.
    toolkit::Panel pDirInfo, Panel4, PChart, pbk;
    toolkit::Label Label1, Label3;
    toolkit::SpinEdit Sp_Slice;
    toolkit::ProgressBar Pb_Process;
    toolkit::Button RzToolbarButton11, RzToolbarButton1, RzToolbarButton2, btnZoomOut, btnZoomIn;
    toolkit::Button RzToolbarButton5, RzToolbarButton6, RzToolbarButton7, btnPie, btnBar,
        RzToolbarButton8;
    toolkit::Button SpeedButton14;
    toolkit::Chart Chart_Dir;
    toolkit::PieSeries Series1;
    toolkit::BarSeries Series5;
    toolkit::Label Label6;
    toolkit::Button SpeedButton3;
    toolkit::Chart Chart_Disk;
    toolkit::BarSeries Series4, Series3;
    toolkit::Label Label9, Label10;
    toolkit::PaintBox pInfo;
    // The side panel: its picture, which the entry list's rows also stand on, its fixed
    // captions and the folder the charts show.
    toolkit::Picture bk;
    toolkit::Label Label2, Label4, Label5, Label7, Label8;
    toolkit::Label L_Dir;
    toolkit::OpenDialog Dlg_OpenDialog;
    ChartArea Area;

    void ShowFolderPie(const std::string& folder);
    void AnalyzeFolderPie(const std::string& folder);
    void ShowDriveBars();
    // The drive bars for "My Computer" (or no folder), else the pie of the folder in L_Dir.
    void RedrawFolderChart();

    // The handlers of the area.
    void Sp_SliceChange() { Area.Sp_SliceChange(); }
    void RzToolbarButton1Click() { Chart_Dir.print(); }
    void RzToolbarButton2Click();
    void btnZoomOutClick() { Chart_Dir.zoom(2); }
    void btnZoomInClick() { Chart_Dir.zoom(0.5); }
    // Collapsed, the area keeps its tool bar only and the list takes the rest of its room;
    // restored, it has its height back.
    void RzToolbarButton5Click();
    void RzToolbarButton7Click() { pbk.setVisible(!pbk.visible()); }
    void Sp_UpDirClick();
    void Series1Click(int index, toolkit::MouseButton button);
    void Series1DblClick(int index);
    void Series4DblClick(int index);
    void Chart_DirAfterDraw() { pInfo.invalidate(); }
    void pInfoPaint(toolkit::Canvas& canvas) { PaintSliceList(SliceListRows(Series1), canvas); }
    void cbShowChartClick();

    // The drive table the bars show; none while the window is closed.
    const TDisk* driveTable = nullptr;
    // After every pie built, so the list can take the sizes it measured.
    std::function<void()> onPieBuilt;

private:
    int openHeight_ = 0; // the area's height before it was collapsed
};
