#include "analyzer/analyzer_layout.h"

#include <stdexcept>

const std::vector<ControlPlacement>& AnalyzerLayout() {
    // Top to bottom: the menu bar's 22 pixels, the tool bar, the folder bar, the list, the
    // chart area with its tool bar, charts and side panel, the status bar.
    static const std::vector<ControlPlacement> layout = {
        {"Pc_Main", "", {0, 22, 1000, 656}},
        {"Ts_Disk", "", {0, 22, 1000, 656}},
        {"CoolBar", "", {0, 22, 1000, 54}},
        {"ToolBar1", "", {0, 22, 1000, 54}},
        {"btnScan", "", {4, 24, 72, 50}},
        {"SpeedButton2", "", {80, 24, 72, 50}},
        {"SpeedButton5", "", {156, 24, 72, 50}},
        {"btnHelp", "", {232, 24, 72, 50}},
        {"btnExit", "", {308, 24, 72, 50}},
        {"btnWipe", "", {384, 24, 72, 50}},

        {"ToolBar2", "", {0, 78, 1000, 28}},
        {"cbPath", "", {4, 80, 520, 24}},
        {"btnBack", "", {528, 80, 52, 24}},
        {"btnLargeIcons", "", {584, 80, 44, 24}},
        {"btnSmallIcons", "", {630, 80, 44, 24}},
        {"btnList", "", {676, 80, 44, 24}},
        {"btnReport", "", {722, 80, 44, 24}},
        {"ToolButton6", "", {770, 80, 24, 24}},
        {"cbShowChart", "", {798, 82, 200, 20}},

        {"ListView", "", {0, 108, 1000, 330}},

        {"pDirInfo", "", {0, 440, 1000, 236}},
        {"Panel4", "", {0, 440, 1000, 28}},
        {"RzToolbarButton9", "", {4, 442, 80, 24}},
        {"btnOption", "", {88, 442, 80, 24}},
        {"RzToolbarButton12", "", {172, 442, 80, 24}},
        {"RzToolbarButton13", "", {256, 442, 80, 24}},
        {"btnMenu", "", {340, 442, 80, 24}},
        {"Label1", "", {424, 446, 70, 20}},
        {"Sp_Slice", "", {494, 444, 46, 22}},
        {"Label3", "", {542, 446, 14, 20}},
        {"Pb_Process", "", {560, 448, 100, 14}},
        {"RzToolbarButton11", "", {664, 442, 56, 24}},
        {"RzToolbarButton1", "", {722, 442, 44, 24}},
        {"RzToolbarButton2", "", {768, 442, 44, 24}},
        {"btnZoomOut", "", {814, 442, 24, 24}},
        {"btnZoomIn", "", {840, 442, 24, 24}},
        {"btnPie", "", {866, 442, 32, 24}},
        {"btnBar", "", {900, 442, 32, 24}},
        {"RzToolbarButton5", "", {934, 442, 24, 24}},
        {"RzToolbarButton6", "", {960, 442, 24, 24}},
        {"RzToolbarButton7", "", {986, 442, 24, 24}},
        {"RzToolbarButton8", "", {1012, 442, 24, 24}},

        // The charts fill PChart, the pie leaving room for its slice list; one shows at a time.
        {"PChart", "", {0, 470, 760, 206}},
        {"Chart_Dir", "PChart", {0, 0, 580, 206}},
        {"Label6", "Chart_Dir", {450, 4, 90, 18}},
        {"SpeedButton3", "Chart_Dir", {544, 2, 22, 22}},
        {"Chart_Disk", "PChart", {0, 0, 760, 206}},
        {"Label9", "Chart_Disk", {8, 4, 60, 18}},
        {"Label10", "Chart_Disk", {68, 4, 360, 18}},
        {"pInfo", "PChart", {584, 8, 172, 190}},

        {"pbk", "", {762, 470, 238, 206}},
        {"Label2", "", {768, 476, 80, 20}},
        {"Label4", "", {768, 500, 80, 20}},
        {"Label5", "", {768, 548, 80, 20}},
        {"Label7", "", {768, 572, 80, 20}},
        {"Label8", "", {768, 620, 80, 20}},
        {"LDirName", "", {850, 476, 146, 20}},
        {"L_Dir", "", {768, 522, 228, 20}},
        {"lCreateDate", "", {850, 548, 146, 20}},
        {"lModifyDate", "", {850, 572, 146, 20}},

        {"RzStatusBar1", "", {0, 678, 1000, 22}},
        {"Sb_Status", "", {4, 680, 760, 18}},
        {"RzClockStatus1", "", {770, 680, 200, 18}},
        {"RzGlyphStatus1", "", {976, 680, 20, 18}},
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
    }
}
