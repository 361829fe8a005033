/*
 * Builds the analyzer's chart area from controls the form finds by name, sets their captions,
 * hints and chart looks, and wires each event to a member handler. Area, the ChartArea given the
 * panels, charts, series, progress bar and slice spinner, draws the folder pie and the drive bars.
 * ShowFolderPie and AnalyzeFolderPie pass a folder to Area and then call onPieBuilt. ShowDriveBars
 * needs driveTable set. RedrawFolderChart chooses between the pie and the bars from the folder
 * caption in L_Dir, and Setting's IfShowChart, written by the chart switch, gates the redraw of
 * the up-folder button.
 */
#include "analyzer/chart_panel.h"

#include "services/disk.h"
#include "settings/setting.h"
#include "toolkit/toolkit.h"

// Each member is bound to the form's control of the same name. Series1 and Series5 attach to
// Chart_Dir, and Series4 and Series3 to Chart_Disk, so each chart must be built before its series,
// which the member order in the class gives. Area comes last, from controls already built.
ChartPanel::ChartPanel(toolkit::Form& form)
    : ToolButton6(&form, "ToolButton6"), cbShowChart(&form, "cbShowChart"),
      SplitterDirInfo(&form, "SplitterDirInfo"), pDirInfo(&form, "pDirInfo"),
      Panel4(&form, "Panel4"), PChart(&form, "PChart"), pbk(&form, "pbk"), Label1(&form, "Label1"),
      Label3(&form, "Label3"), Sp_Slice(&form, "Sp_Slice"), Pb_Process(&form, "Pb_Process"),
      RzToolbarButton11(&form, "RzToolbarButton11"), RzToolbarButton1(&form, "RzToolbarButton1"),
      RzToolbarButton2(&form, "RzToolbarButton2"), btnZoomOut(&form, "btnZoomOut"),
      btnZoomIn(&form, "btnZoomIn"), RzToolbarButton5(&form, "RzToolbarButton5"),
      RzToolbarButton6(&form, "RzToolbarButton6"), RzToolbarButton7(&form, "RzToolbarButton7"),
      btnPie(&form, "btnPie"), btnBar(&form, "btnBar"), RzToolbarButton8(&form, "RzToolbarButton8"),
      SpeedButton14(&form, "SpeedButton14"), Chart_Dir(&form, "Chart_Dir"),
      Series1(Chart_Dir, "Series1"), Series5(Chart_Dir, "Series5"), Label6(&form, "Label6"),
      SpeedButton3(&form, "SpeedButton3"), Chart_Disk(&form, "Chart_Disk"),
      Series4(Chart_Disk, "Series4"), Series3(Chart_Disk, "Series3"), Label9(&form, "Label9"),
      Label10(&form, "Label10"), pInfo(&form, "pInfo"), bk(&form, "bk"), Label2(&form, "Label2"),
      Label4(&form, "Label4"), Label5(&form, "Label5"), Label7(&form, "Label7"),
      Label8(&form, "Label8"), L_Dir(&form, "L_Dir"), Dlg_OpenDialog(&form, "Dlg_OpenDialog"),
      Area({pDirInfo, PChart, Chart_Dir, Series1, Chart_Disk, Series4, Series3, L_Dir, Pb_Process,
            Sp_Slice}) {
    ToolButton6.setHint("Collapse/Expand Directory Information");
    ToolButton6.setCaption("▼");
    cbShowChart.setCaption("即时显示图表(目录大时，速度较慢)");

    Label1.setCaption("最小块比例:");
    Label1.setHint("Group Slice In Pie Chart  When Percent Below:");
    Label3.setCaption("%");
    // A Tool holds a reference to its button, so the table can only live for the constructor; one
    // loop applies every caption and hint.
    struct Tool {
        toolkit::Button& button;
        const char* caption;
        const char* hint;
    } tools[] = {
        {RzToolbarButton11, "Refresh", "Refresh Chart"},
        {RzToolbarButton1, "Print", "Print Chart"},
        {RzToolbarButton2, "Save", "Save Chart as bitmap..."},
        {btnZoomOut, "－", "Zoom Out"},
        {btnZoomIn, "＋", "Zoom In"},
        {btnPie, "Pie", "Pie model"},
        {btnBar, "Bar", "Bar Model"},
        {RzToolbarButton5, "▼", "Collapse/Expand Directory Information"},
        {RzToolbarButton6, "▲", "Collapse/Expand Directory Information"},
        {RzToolbarButton7, "▶", "Collapse/Expand Directory Information"},
        {RzToolbarButton8, "◀", "Collapse/Expand Left Items"},
    };
    for (Tool& t : tools) {
        t.button.setCaption(t.caption);
        t.button.setHint(t.hint);
    }
    // Neither the list nor the charts go out of sight, the chart tool bar included.
    SplitterDirInfo.minSize = 60;
    SpeedButton14.setHint("Goto Parent Directory");
    SpeedButton14.setVisible(false);

    for (toolkit::Chart* chart : {&Chart_Dir, &Chart_Disk}) {
        chart->setHint("双击图表中某一区块，进入相应目录");
        chart->legend = toolkit::Chart::Legend::Bottom;
    }
    Chart_Dir.setTitle("目录空间分析");
    Chart_Dir.axesVisible = false;
    Chart_Dir.backgroundImage = "analyzer.chart";
    // A pie with a circle, marks on the slices and no legend entries; slices grouped as small are
    // labelled "Other", and Sp_Slice's changes go to Area.Sp_SliceChange.
    Series1.circled = true;
    Series1.marksVisible = true;
    Series1.showInLegend = false;
    Series1.otherLabel = "Other";
    // Inactive on Chart_Dir, yet its double-click is wired below to the drive-bar handler.
    Series5.setActive(false);
    Label6.setCaption("Upper Lever :");
    SpeedButton3.setHint("Back Step");
    SpeedButton3.setCaption("↑");

    Chart_Disk.setTitle("磁盘/目录空间占用分析 (图表单位 : MByte)");
    Chart_Disk.legendListsSeries = true;
    Series4.title = "条柱1       : 磁盘大小";
    Series4.marks = toolkit::BarSeries::Marks::LabelAndValue;
    Series4.barWidthPercent = 60;
    Series3.title = "条柱2: 剩余空间";
    Series3.marks = toolkit::BarSeries::Marks::Value;
    Series3.barWidthPercent = 65;
    // Series3's bar is shifted by -45 percent against Series4's, so the two bars of one point
    // overlap, and it is shaded from gray to white.
    Series3.offsetPercent = -45;
    Series3.gradientStart = toolkit::Color::Gray;
    Series3.gradientEnd = toolkit::Color::White;
    Label9.setCaption("Notice :");
    Label10.setCaption("Double click the column to analyse the direcotry space ");

    bk.setImage("analyzer.side");
    struct Caption {
        toolkit::Label& label;
        const char* text;
    } captions[] = {{Label2, "目录"},
                    {Label4, "目录路径 :"},
                    {Label5, "创建日期:"},
                    {Label7, "最后修改:"},
                    {Label8, "磁盘总大小"}};
    for (Caption& c : captions)
        c.label.setCaption(c.text);

    // The slice list lists the pie's slices: it shows with the pie, not with the drive bars.
    Chart_Dir.subscribe([this](toolkit::Control&, toolkit::Property p) {
        // Only visibility notices matter; any other property change of the chart leaves the slice
        // list alone.
        if (p == toolkit::Property::Visible)
            pInfo.setVisible(Chart_Dir.visible());
    });

    Dlg_OpenDialog.filter = "Word|*.Doc|Access|*.Mdb|Excel|*.Exl|Picture|*.bmp;*.jpg,*.png";
    Dlg_OpenDialog.defaultExt = "*.bmp";

    cbShowChart.onClick = [this] { cbShowChartClick(); };
    Sp_Slice.onChange = [this] { Sp_SliceChange(); };
    RzToolbarButton1.onClick = [this] { RzToolbarButton1Click(); };
    RzToolbarButton2.onClick = [this] { RzToolbarButton2Click(); };
    btnZoomOut.onClick = [this] { btnZoomOutClick(); };
    btnZoomIn.onClick = [this] { btnZoomInClick(); };
    // Three buttons share one handler: RzToolbarButton5, RzToolbarButton6 and ToolButton6 all flip
    // the same collapsed state of Area.
    RzToolbarButton5.onClick = [this] { RzToolbarButton5Click(); };
    RzToolbarButton6.onClick = [this] { RzToolbarButton5Click(); };
    ToolButton6.onClick = [this] { RzToolbarButton5Click(); };
    RzToolbarButton7.onClick = [this] { RzToolbarButton7Click(); };
    SpeedButton14.onClick = [this] { Sp_UpDirClick(); };
    Series1.onClick = [this](int index, toolkit::MouseButton b) { Series1Click(index, b); };
    Series1.onDblClick = [this](int index) { Series1DblClick(index); };
    // Both bar series send double-clicks to Series4DblClick, which reads the label from Series3's
    // points by index.
    Series4.onDblClick = [this](int index) { Series4DblClick(index); };
    Series5.onDblClick = [this](int index) { Series4DblClick(index); };
    // After each redraw of the pie, pInfo is invalidated, so the slice list repaints from
    // Series1's current slices.
    Chart_Dir.onAfterDraw = [this] { Chart_DirAfterDraw(); };
    pInfo.onPaint = [this](toolkit::Canvas& canvas) { pInfoPaint(canvas); };
}

// Called after Area has drawn, so a listener reads the new pie's measured sizes; an empty
// onPieBuilt is skipped.
void ChartPanel::ShowFolderPie(const std::string& folder) {
    Area.ShowFolderPie(folder);
    if (onPieBuilt)
        onPieBuilt();
}

void ChartPanel::AnalyzeFolderPie(const std::string& folder) {
    Area.AnalyzeFolderPie(folder);
    if (onPieBuilt)
        onPieBuilt();
}

// Without driveTable nothing is drawn, and the chart keeps what it showed.
void ChartPanel::ShowDriveBars() {
    if (driveTable)
        Area.ShowDriveBars(*driveTable);
}

// An empty caption counts as "My Computer"; a caption "D:\Work" redraws the pie of that folder.
void ChartPanel::RedrawFolderChart() {
    if (L_Dir.caption().empty() || L_Dir.caption() == "My Computer")
        ShowDriveBars();
    else
        ShowFolderPie(L_Dir.caption());
}

// The collapsed flag is flipped first, and the new state picks the height. Collapsing saves the
// height in openHeight_ and shrinks pDirInfo to Panel4's height, the tool bar. Restoring uses the
// saved height; while openHeight_ is still 0 the height stays as it is.
void ChartPanel::RzToolbarButton5Click() {
    Area.toggleCollapsed();
    toolkit::Rect r = pDirInfo.bounds();
    if (Area.collapsed()) {
        openHeight_ = r.height;
        r.height = Panel4.bounds().height;
    } else if (openHeight_ > 0) {
        r.height = openHeight_;
    }
    // While collapsed the splitter is hidden, so the tool-bar-only area cannot be dragged open.
    SplitterDirInfo.setVisible(!Area.collapsed());
    // Placed as the layout places it: bounds set from code would become the area's design,
    // taken at this size, and move it among the controls docked at the bottom.
    pDirInfo.place(r);
    // The form realigns so the docked controls take the freed or reclaimed room; with no owner
    // nothing realigns.
    if (toolkit::Form* form = pDirInfo.owner())
        form->realign();
}

// Cancelling saves nothing; otherwise the pie chart is written to the chosen name.
void ChartPanel::RzToolbarButton2Click() {
    if (Dlg_OpenDialog.execute())
        Chart_Dir.saveToFile(Dlg_OpenDialog.fileName);
}

// Nothing happens without Setting or with IfShowChart off. The hourglass lasts as long as busy,
// for the whole redraw.
void ChartPanel::Sp_UpDirClick() {
    if (Setting && Setting->IfShowChart) {
        toolkit::HourglassCursor busy;
        RedrawFolderChart();
    }
}

// Only a right click acts, and only on an index among the current slices. The message shows the
// slice against the series total, under the application's title.
void ChartPanel::Series1Click(int index, toolkit::MouseButton button) {
    if (button != toolkit::MouseButton::Right)
        return;
    auto slices = Series1.slices();
    if (index < 0 || index >= int(slices.size()))
        return;
    toolkit::Toolkit& tk = toolkit::Toolkit::current();
    tk.messageBox(SliceDetailsText(slices[std::size_t(index)], Series1.total()),
                  tk.applicationTitle(), toolkit::MB_OK);
}

void ChartPanel::Series1DblClick(int index) {
    toolkit::HourglassCursor busy;
    auto slices = Series1.slices();
    if (index < 0 || index >= int(slices.size()))
        return;
    // A folder's slice is entered: only the chart goes one level deeper. A file's slice
    // and the group of small ones have nothing to enter and show their figures.
    std::string folder = Area.pie().folderOfSlice(index);
    if (!folder.empty()) {
        ShowFolderPie(folder);
        return;
    }
    toolkit::Toolkit& tk = toolkit::Toolkit::current();
    tk.messageBox(SliceNoteText(slices[std::size_t(index)], Series1.total()), tk.applicationTitle(),
                  toolkit::MB_OK);
}

// Needs driveTable and an index that is a point of Series3. DriveOfBar turns that point's label
// into a drive root against the table; an empty root leaves the chart as it is.
void ChartPanel::Series4DblClick(int index) {
    toolkit::HourglassCursor busy;
    if (!driveTable || index < 0 || index >= Series3.count())
        return;
    std::string root = DriveOfBar(Series3.points()[std::size_t(index)].label, *driveTable);
    if (!root.empty())
        ShowFolderPie(root);
}

// The switch's state goes straight into Setting; with no Setting the click stores nothing.
void ChartPanel::cbShowChartClick() {
    if (Setting)
        Setting->IfShowChart = cbShowChart.checked();
}
