#include "analyzer/analyzer_layout.h"

#include <stdexcept>

const std::vector<ControlPlacement>& AnalyzerLayout() {
    using A = toolkit::Align;
    using toolkit::AnchorsLeftRightTop;
    using toolkit::AnchorsTopLeft;
    using toolkit::AnchorsTopRight;
    const toolkit::Anchors tl = AnchorsTopLeft, tr = AnchorsTopRight, lrt = AnchorsLeftRightTop;
    // Top to bottom on the one page: the tool bar, the folder bar, the list taking the free
    // height, the bar that sizes the chart area, the chart area keeping its own height, the
    // status bar. Bounds are in the parent's co-ordinates at the designed size of 1000 x 678
    // below the menu bar; the anchors say what follows the window's width.
    static const std::vector<ControlPlacement> layout = {
        {"Pc_Main", "", {0, 0, 1000, 678}, A::Client},
        {"Ts_Disk", "Pc_Main", {0, 0, 1000, 678}, A::Client},

        {"CoolBar", "Ts_Disk", {0, 0, 1000, 54}, A::Top},
        {"ToolBar1", "CoolBar", {0, 0, 1000, 54}, A::Client},
        {"btnScan", "ToolBar1", {4, 2, 72, 50}, A::None, tl},
        {"SpeedButton2", "ToolBar1", {80, 2, 72, 50}, A::None, tl},
        {"SpeedButton5", "ToolBar1", {156, 2, 72, 50}, A::None, tl},
        {"btnHelp", "ToolBar1", {232, 2, 72, 50}, A::None, tl},
        {"btnExit", "ToolBar1", {308, 2, 72, 50}, A::None, tl},
        {"btnWipe", "ToolBar1", {384, 2, 72, 50}, A::None, tl},

        // The path box takes the width the buttons at the right leave it.
        {"ToolBar2", "Ts_Disk", {0, 56, 1000, 28}, A::Top, tl, {0, 2, 0, 2}},
        {"cbPath", "ToolBar2", {4, 2, 480, 24}, A::None, lrt},
        {"btnBack", "ToolBar2", {488, 2, 52, 24}, A::None, tr},
        {"btnLargeIcons", "ToolBar2", {544, 2, 44, 24}, A::None, tr},
        {"btnSmallIcons", "ToolBar2", {590, 2, 44, 24}, A::None, tr},
        {"btnList", "ToolBar2", {636, 2, 44, 24}, A::None, tr},
        {"btnReport", "ToolBar2", {682, 2, 44, 24}, A::None, tr},
        {"ToolButton6", "ToolBar2", {730, 2, 24, 24}, A::None, tr},
        {"cbShowChart", "ToolBar2", {758, 4, 240, 20}, A::None, tr},

        {"ListView", "Ts_Disk", {0, 88, 1000, 328}, A::Client, tl, {0, 2, 0, 0}},
        {"SplitterDirInfo", "Ts_Disk", {0, 416, 1000, 4}, A::Bottom},

        // The chart area: its tool bar across the top, the side panel at the right, the
        // charts in the rest. The chart tools keep to the right edge, the progress bar
        // takes what is left between.
        {"pDirInfo", "Ts_Disk", {0, 420, 1000, 236}, A::Bottom},
        {"Panel4", "pDirInfo", {0, 0, 1000, 28}, A::Top},
        {"RzToolbarButton9", "Panel4", {4, 2, 72, 24}, A::None, tl},
        {"btnOption", "Panel4", {80, 2, 72, 24}, A::None, tl},
        {"RzToolbarButton12", "Panel4", {156, 2, 72, 24}, A::None, tl},
        {"RzToolbarButton13", "Panel4", {232, 2, 72, 24}, A::None, tl},
        {"btnMenu", "Panel4", {308, 2, 72, 24}, A::None, tl},
        {"Label1", "Panel4", {384, 6, 70, 20}, A::None, tl},
        {"Sp_Slice", "Panel4", {456, 4, 46, 22}, A::None, tl},
        {"Label3", "Panel4", {504, 6, 14, 20}, A::None, tl},
        {"Pb_Process", "Panel4", {522, 8, 98, 14}, A::None, lrt},
        {"RzToolbarButton11", "Panel4", {624, 2, 56, 24}, A::None, tr},
        {"RzToolbarButton1", "Panel4", {682, 2, 44, 24}, A::None, tr},
        {"RzToolbarButton2", "Panel4", {728, 2, 44, 24}, A::None, tr},
        {"btnZoomOut", "Panel4", {774, 2, 24, 24}, A::None, tr},
        {"btnZoomIn", "Panel4", {800, 2, 24, 24}, A::None, tr},
        {"btnPie", "Panel4", {826, 2, 32, 24}, A::None, tr},
        {"btnBar", "Panel4", {860, 2, 32, 24}, A::None, tr},
        {"RzToolbarButton5", "Panel4", {894, 2, 24, 24}, A::None, tr},
        {"RzToolbarButton6", "Panel4", {920, 2, 24, 24}, A::None, tr},
        {"RzToolbarButton7", "Panel4", {946, 2, 24, 24}, A::None, tr},
        {"RzToolbarButton8", "Panel4", {972, 2, 24, 24}, A::None, tr},

        {"pbk", "pDirInfo", {762, 28, 238, 208}, A::Right, tl, {2, 0, 0, 0}},
        // The picture at its own size behind the captions.
        {"bk", "pbk", {0, 0, 238, 208}, A::None, tl},
        {"Label2", "pbk", {6, 6, 80, 20}, A::None, tl},
        {"Label4", "pbk", {6, 30, 80, 20}, A::None, tl},
        {"Label5", "pbk", {6, 78, 80, 20}, A::None, tl},
        {"Label7", "pbk", {6, 102, 80, 20}, A::None, tl},
        {"Label8", "pbk", {6, 150, 80, 20}, A::None, tl},
        {"LDirName", "pbk", {88, 6, 146, 20}, A::None, lrt},
        {"L_Dir", "pbk", {6, 52, 228, 20}, A::None, lrt},
        {"lCreateDate", "pbk", {88, 78, 146, 20}, A::None, lrt},
        {"lModifyDate", "pbk", {88, 102, 146, 20}, A::None, lrt},

        // One chart shows at a time and fills PChart; the slice list stands at the pie's right.
        {"PChart", "pDirInfo", {0, 28, 760, 208}, A::Client},
        {"pInfo", "PChart", {584, 8, 172, 192}, A::Right, tl, {4, 8, 4, 8}},
        {"Chart_Dir", "PChart", {0, 0, 580, 208}, A::Client},
        {"Label6", "Chart_Dir", {450, 4, 90, 18}, A::None, tr},
        {"SpeedButton3", "Chart_Dir", {544, 2, 22, 22}, A::None, tr},
        {"SpeedButton14", "Chart_Dir", {518, 2, 22, 22}, A::None, tr},
        {"Chart_Disk", "PChart", {0, 0, 760, 208}, A::Client},
        {"Label9", "Chart_Disk", {8, 4, 60, 18}, A::None, tl},
        {"Label10", "Chart_Disk", {68, 4, 360, 18}, A::None, tl},

        {"RzStatusBar1", "Ts_Disk", {0, 656, 1000, 22}, A::Bottom},
        {"Sb_Status", "RzStatusBar1", {4, 2, 760, 18}, A::None, lrt},
        {"RzClockStatus1", "RzStatusBar1", {770, 2, 200, 18}, A::None, tr},
        {"RzGlyphStatus1", "RzStatusBar1", {976, 2, 20, 18}, A::None, tr},
    };
    return layout;
}

void ApplyLayout(toolkit::Form& form, const std::vector<ControlPlacement>& layout) {
    for (const ControlPlacement& p : layout) {
        toolkit::Control* c = form.findControl(p.name);
        if (!c)
            throw std::logic_error(std::string("no control ") + p.name + " in " + form.name());
        c->setParentName(p.parent);
        c->setBounds(p.bounds);
        c->setAnchors(p.anchors);
        c->setMargins(p.margins);
        c->setAlign(p.align);
    }
}
